/*
 * Turns the raw bytes of an area block into records and checks that the block is consistent.
 * CheckAreaBlockCounts needs only the layout and the file size, so it can run before the block is
 * loaded; CheckAreaBlockRecords then works on decoded descriptions and links. The decoders do no
 * bounds checks: the caller supplies enough bytes and room for count records.
 */
#include "mapengine/routes/MRFRecords.h"

void DecodeEdgeDescriptions(const unsigned char* bytes, std::size_t count, TEdgeDescription* out)
{
    for (std::size_t i = 0; i < count; ++i, bytes += EdgeDescriptionSize) {
        out[i].m_ECode = ReadLE32(bytes);
        out[i].m_Flags.m_Value = ReadLE32(bytes + 4);
        out[i].m_Length = ReadLE32(bytes + 8);
        out[i].m_LinkOffset = ReadLE32(bytes + 12);
        out[i].m_ShapeOffset = ReadLE32(bytes + 16);
    }
}

void DecodeLinks(const unsigned char* bytes, std::size_t count, TLink* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i].m_Value = ReadLE16(bytes + i * LinkSize);
}

void DecodeEdgePoints(const unsigned char* bytes, std::size_t count, TEdgePoint* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        // The cast makes the byte signed, so 0xFF is a step of -1 and not 255.
        out[i].dx = static_cast<std::int8_t>(bytes[2 * i]);
        out[i].dy = static_cast<std::int8_t>(bytes[2 * i + 1]);
    }
}

TEdgeNearestObjects DecodeNearestObjects(const unsigned char* bytes)
{
    return TEdgeNearestObjects{ReadLE32(bytes), ReadLE32(bytes + 4)};
}

void DecodeJunctionDelays(const unsigned char* bytes, std::size_t count, TJunctionDelay* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = ReadLE16(bytes + i * JunctionDelaySize);
}

void DecodeBorderStructures(const unsigned char* bytes, std::size_t count, TBorderStructure* out)
{
    for (std::size_t i = 0; i < count; ++i, bytes += BorderStructureSize) {
        // Fields are read at fixed offsets, not copied as a struct, since bytes 6 and 7 belong to
        // the working word and are skipped.
        out[i].m_NextArea = ReadLE16(bytes);
        out[i].m_NextAreaEdgeECode = ReadLE32(bytes + 2);
        out[i].m_Work = 0;
        out[i].m_BorderPoint.x = static_cast<std::int32_t>(ReadLE32(bytes + 8));
        out[i].m_BorderPoint.y = static_cast<std::int32_t>(ReadLE32(bytes + 12));
    }
}

QString CheckAreaBlockCounts(const TAreaBlockLayout& layout, std::uint64_t fileSize)
{
    // A link keeps its index in the upper 12 bits of 16, so it can address edges 0 to 4095 and no
    // more.
    if (layout.m_EdgesCount > MaxAreaEdges)
        return QStringLiteral("počet hran %1 překračuje %2").arg(layout.m_EdgesCount).arg(MaxAreaEdges);
    // Summed in 64 bits, so a large position plus a large block cannot wrap round and pass the
    // test below.
    const std::uint64_t end = std::uint64_t(layout.m_Position) + layout.BlockSize();
    if (layout.m_Position < 34 || end > fileSize || end > 0xFFFFFFFFull)
        return QStringLiteral("blok na pozici %1 o délce %2 leží mimo soubor (%3 bajtů)")
            .arg(layout.m_Position)
            .arg(layout.BlockSize())
            .arg(fileSize);
    return {};
}

QString CheckAreaBlockRecords(const TAreaBlockLayout& layout, const TEdgeDescription* d, const TLink* links)
{
    const std::uint32_t n = layout.m_EdgesCount;
    const std::uint64_t firstLink = layout.FirstLink();
    const std::uint64_t firstShape = layout.FirstShape();
    const std::uint64_t shapesEnd = layout.FirstNearestObject();
    // Pins both ends of the link section. Together with the rising offsets checked in the loop,
    // this keeps every offset between them inside the section. With no edges, d[0] is also d[n],
    // so the block passes only without links.
    if (d[0].m_LinkOffset != firstLink || d[n].m_LinkOffset != firstShape)
        return QStringLiteral("odkazy hran nezačínají nebo nekončí na hranici své sekce");
    if (d[0].m_ShapeOffset != firstShape || d[n].m_ShapeOffset != shapesEnd)
        return QStringLiteral("tvary hran nezačínají nebo nekončí na hranici své sekce");
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t a = d[i].m_LinkOffset, b = d[i + 1].m_LinkOffset;
        if (b < a || (b - a) % LinkSize != 0)
            return QStringLiteral("hrana %1 má chybné odsazení odkazů").arg(i);
        if ((b - a) / LinkSize > MaxEdgeLinks)
            return QStringLiteral("hrana %1 má %2 odkazů, nejvýše smí %3")
                .arg(i)
                .arg((b - a) / LinkSize)
                .arg(MaxEdgeLinks);
        const std::uint32_t s = d[i].m_ShapeOffset, t = d[i + 1].m_ShapeOffset;
        // A shape is 8 bytes of start point plus 2 per step: 14 bytes make 3 steps, while 13 are
        // refused. The test t < s comes first because the unsigned difference would wrap.
        if (t < s || t - s < ShapeStartSize || (t - s - ShapeStartSize) % 2 != 0)
            return QStringLiteral("hrana %1 má chybný tvar").arg(i);
    }
    for (std::uint32_t i = 0; i < layout.m_LinksCount; ++i) {
        const TLink link = links[i];
        // The border bit decides which table the index refers to, and so which count limits it.
        const std::uint32_t limit = link.IsBorder() ? layout.m_BorderCount : n;
        if (link.GetIndex() >= limit)
            return link.IsBorder() ? QStringLiteral("odkaz %1 vede na hraniční záznam %2 z %3")
                                         .arg(i)
                                         .arg(link.GetIndex())
                                         .arg(limit)
                                   : QStringLiteral("odkaz %1 vede na hranu %2 z %3")
                                         .arg(i)
                                         .arg(link.GetIndex())
                                         .arg(limit);
    }
    return {};
}

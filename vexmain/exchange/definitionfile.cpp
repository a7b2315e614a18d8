/*
 * Turns a list of table pairs into the definition document and back. For writing, Writer converts
 * the parent indexes into lists of children, chooses the flat or the nested form and builds the
 * text. For reading, ScanXmlParts breaks the document into a plain list of parts, and
 * ReadDefinitionDocument walks it with a set of flags, then checks the names of all pairs.
 * ReadDefinitionFile puts the size-limited file access in front and the file's path into the
 * messages. When a reading function returns false, its result list is empty.
 */
#include "vexmain/exchange/definitionfile.h"

#include "platform/accounting/BFTable.h"
#include "platform/text/BoundedFile.h"
#include "platform/text/Cp1250.h"
#include "platform/text/XmlEscape.h"
#include "platform/text/XmlScanner.h"

#include <QDir>

namespace vx::exchange {

namespace {

constexpr int MaxDepth = 256;
constexpr qsizetype MaxNameLength = 250;
const QString Root = QStringLiteral("NastaveniImportu");
const QString NestedVersion = QStringLiteral("2");

class Writer {
public:
    explicit Writer(const QList<TDefinitionTablePair>& pairs) : Pairs(pairs)
    {
        Children.resize(pairs.size() + 1);
        for (int i = 0; i < pairs.size(); ++i) {
            const int parent = pairs[i].Parent;
            // A pair whose Parent is not an earlier index counts as a top pair, so the recursion
            // over Children cannot run in a circle. Parents -1, 0, 0 give Children[0] = {0} and
            // Children[1] = {1, 2}: pair 0 is on top and has two children, which calls for the
            // nested form.
            Children[parent >= 0 && parent < i ? parent + 1 : 0] << i;
        }
    }

    // A chain: one top pair at most, and no pair with two children.
    bool IsChain() const
    {
        for (const QList<int>& children : Children)
            if (children.size() > 1)
                return false;
        return true;
    }

    QByteArray Document()
    {
        Line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>"));
        // An empty list is a chain as well and gives a root element without tables.
        if (IsChain()) {
            Line(0, QLatin1Char('<') + Root + QLatin1Char('>'));
            for (int top : Children[0])
                Flat(top);
        } else {
            Line(0, QLatin1Char('<') + Root + QStringLiteral(" verze=\"") + NestedVersion +
                        QStringLiteral("\">"));
            for (int top : Children[0])
                Nested(1, top);
        }
        Line(0, QStringLiteral("</") + Root + QLatin1Char('>'));
        // The bytes must be in the encoding that the declaration on the first line names. Element
        // has by then escaped the texts for that code page.
        return vx::text::toCp1250(Out);
    }

private:
    void Line(int depth, const QString& text)
    {
        Out += QString(depth, QLatin1Char('\t')) + text + QStringLiteral("\r\n");
    }
    void Element(int depth, const char* name, const QString& text)
    {
        const QString tag = QString::fromLatin1(name);
        Line(depth, QLatin1Char('<') + tag + QLatin1Char('>') + vx::text::escapeXmlCp1250(text) +
                        QStringLiteral("</") + tag + QLatin1Char('>'));
    }
    // The pair's own lines, up to "</Pole>".
    void Body(int depth, const TDefinitionTablePair& pair)
    {
        Element(depth, "OdTabulka", pair.Source);
        Element(depth, "DoTabulka", pair.Target);
        // An empty link is left out, and so is an empty operation below. Reading gives the same
        // result, because the reader clears the link at each "Tabulka" and the operation at each
        // "Dvojice".
        if (!pair.Link.isEmpty())
            Element(depth, "Propojeni", pair.Link);
        Line(depth, QStringLiteral("<Pole>"));
        for (const TDefinitionFieldPair& field : pair.Fields) {
            Line(depth + 1, QStringLiteral("<Dvojice>"));
            Element(depth + 2, "OdPole", field.Source);
            Element(depth + 2, "DoPole", field.Target);
            if (!field.Operation.isEmpty())
                Element(depth + 2, "Operace", field.Operation);
            Line(depth + 1, QStringLiteral("</Dvojice>"));
        }
        Line(depth, QStringLiteral("</Pole>"));
    }
    // The pair's element is closed before its child is written, so the nesting is lost and the
    // order alone carries the link: the reader takes the pair before as the parent.
    void Flat(int index)
    {
        Line(1, QStringLiteral("<Tabulka>"));
        Body(2, Pairs[index]);
        Line(1, QStringLiteral("</Tabulka>"));
        for (int child : Children[index + 1])
            Flat(child);
    }
    // The children follow the parent's own lines, so its "Pole" comes first. The reader gives a
    // pair its index at "Pole" and needs the parent's index when the child's turn comes.
    void Nested(int depth, int index)
    {
        Line(depth, QStringLiteral("<Tabulka>"));
        Body(depth + 1, Pairs[index]);
        for (int child : Children[index + 1])
            Nested(depth + 1, child);
        Line(depth, QStringLiteral("</Tabulka>"));
    }

    // A reference, not a copy: the list must outlive the Writer. WriteDefinitionDocument builds
    // and uses the Writer within one expression.
    const QList<TDefinitionTablePair>& Pairs;
    // The children of every pair, by index + 1; the top pairs at 0.
    QList<QList<int>> Children;
    QString Out;
};

} // namespace

bool ScanXmlParts(const QByteArray& document, QList<TXmlPart>& parts, QString& error)
{
    parts.clear();
    if (document.size() > MaxDefinitionFileSize) {
        error = QStringLiteral("Soubor je větší než %1 MiB.").arg(MaxDefinitionFileSize / (1024 * 1024));
        return false;
    }
    // Clears the parts gathered so far, so that a failed scan does not leave half a document
    // behind.
    auto fail = [&](const QString& why) {
        error = why;
        parts.clear();
        return false;
    };
    vx::text::TXmlScanner scanner(MaxDefinitionFileSize);
    // the program has always written these files in windows-1250
    scanner.SetUndeclaredCp1250(true);
    scanner.LoadFromBuffer(document);
    int depth = 0;
    while (scanner.Scan()) {
        switch (scanner.CurPartType()) {
        case vx::text::TXmlScanner::TPart::StartTag:
            // The root counts as level 1, so 256 open elements pass and the 257th is refused.
            if (++depth > MaxDepth)
                return fail(
                    QStringLiteral("Prvky souboru jsou vnořeny hlouběji než %1 úrovní.").arg(MaxDepth));
            parts.append({TXmlPart::StartTag, scanner.CurName(), {}, scanner.CurAttributes()});
            break;
        case vx::text::TXmlScanner::TPart::EndTag:
            --depth;
            parts.append({TXmlPart::EndTag, scanner.CurName(), {}, {}});
            break;
        case vx::text::TXmlScanner::TPart::Text:
            parts.append({TXmlPart::Content, {}, scanner.CurContent(), {}});
            break;
        }
    }
    // The loop ends on a scan error just as it does at the end of the document; only this test
    // tells them apart.
    if (scanner.Failed())
        return fail(QStringLiteral("Soubor není platný soubor XML: ") + scanner.Error());
    return true;
}

QByteArray WriteDefinitionDocument(const QList<TDefinitionTablePair>& pairs)
{
    return Writer(pairs).Document();
}

bool IsAcceptableName(const QString& name)
{
    // An empty name passes, which a pair without a link or a field without an operation needs. A
    // single hyphen passes too: "a-b" is accepted, "a--b" is not.
    if (name.size() > MaxNameLength || name.contains(QStringLiteral("--")))
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('"') || c == QLatin1Char('\'') ||
            c == QLatin1Char(';'))
            return false;
    return true;
}

bool ReadDefinitionDocument(const QByteArray& document, QList<TDefinitionTablePair>& pairs, QString& error)
{
    pairs.clear();
    QList<TXmlPart> parts;
    if (!ScanXmlParts(document, parts, error))
        return false;

    // Each flag opens the way for the next: a table counts only after the root, "Pole" only after
    // a table, "Dvojice" only within "Pole". Elements that fit none of this are passed over. The
    // first two flags stay set once raised.
    bool rootOpen = false, tableOpen = false, fieldsOpen = false, pairOpen = false;
    bool nested = false;
    // The texts and their content flags: source and target table, link, source and target field,
    // operation.
    enum { OdTabulka, DoTabulka, Propojeni, OdPole, DoPole, Operace, TextCount };
    static const char* const Names[TextCount] = {"OdTabulka", "DoTabulka", "Propojeni",
                                                 "OdPole",    "DoPole",    "Operace"};
    QString texts[TextCount];
    // Marks the texts that the next content part goes into; content with no flag set is dropped.
    bool reading[TextCount] = {};
    QString lastStart;
    int current = -1;
    // In a nested file, the pair of every open "Tabulka" (-1 until its "Pole").
    QList<int> open;

    auto is = [](const QString& name, int text) { return name == QLatin1String(Names[text]); };
    for (const TXmlPart& part : parts) {
        switch (part.Type) {
        case TXmlPart::StartTag: {
            const QString& name = part.Name;
            if (name == Root) {
                rootOpen = true;
                // Any other value of the attribute, or none, leaves the file to be read as a flat
                // chain.
                for (const auto& [attribute, value] : part.Attributes)
                    if (attribute == QLatin1String("verze"))
                        nested = value == NestedVersion;
            }
            // A new start tag ends the reading of table names and link, so the content of a later
            // element cannot overwrite them.
            reading[OdTabulka] = reading[DoTabulka] = reading[Propojeni] = false;
            if (name == QLatin1String("Tabulka") && rootOpen) {
                tableOpen = true;
                texts[Propojeni].clear();
                // Holds the place of this table until its "Pole" assigns the index; the end tag of
                // "Tabulka" takes it off again.
                open << -1;
            } else if ((is(name, OdTabulka) || is(name, DoTabulka) || is(name, Propojeni)) && tableOpen) {
                for (int t : {OdTabulka, DoTabulka, Propojeni})
                    reading[t] = reading[t] || is(name, t);
            } else if (name == QLatin1String("Pole") && tableOpen) {
                // In a flat file the parent is the pair read last, or -1 for the first one.
                int parent = current;
                if (nested) {
                    parent = -1;
                    // The last entry is the table being read, so the search starts one before it
                    // and takes the nearest table that has an index. With open = {0, 1, -1} it
                    // starts at i = 1 and finds parent 1. Once that table and pair 1 are closed,
                    // the next sibling sees {0, -1} and gets parent 0.
                    for (qsizetype i = open.size() - 2; i >= 0 && parent < 0; --i)
                        parent = open[i];
                }
                // The pair is created at the start of "Pole" from the texts read so far, so table
                // names and link must stand before it in the document.
                pairs.append({parent, texts[OdTabulka], texts[DoTabulka], texts[Propojeni], {}});
                current = int(pairs.size() - 1);
                if (!open.isEmpty())
                    open.last() = current;
                fieldsOpen = true;
            } else if (name == QLatin1String("Dvojice") && fieldsOpen) {
                pairOpen = true;
                texts[Operace].clear();
            } else if ((is(name, OdPole) || is(name, DoPole) || is(name, Operace)) && pairOpen) {
                for (int t : {OdPole, DoPole, Operace})
                    reading[t] = reading[t] || is(name, t);
            }
            lastStart = name;
            break;
        }
        case TXmlPart::EndTag:
            if (part.Name == QLatin1String("Pole")) {
                fieldsOpen = false;
            } else if (part.Name == QLatin1String("Dvojice") && pairOpen) {
                pairOpen = false;
                // The field pair is stored at the end tag, when its texts are in, whatever order
                // they came in.
                if (current >= 0)
                    pairs[current].Fields.append({texts[OdPole], texts[DoPole], texts[Operace]});
            } else if (part.Name == QLatin1String("Tabulka") && !open.isEmpty()) {
                open.removeLast();
            }
            // At "</OdPole>" the last start tag is still "OdPole", so its flag drops here. Were it
            // left set, the content of the following "DoPole" would overwrite the source field
            // too, as start tags only raise these flags.
            for (int t : {OdPole, DoPole, Operace})
                if (is(lastStart, t))
                    reading[t] = false;
            break;
        case TXmlPart::Content:
            for (int t = 0; t < TextCount; ++t)
                if (reading[t])
                    texts[t] = part.Text;
            break;
        }
    }

    auto refuse = [&](const QString& name) {
        error =
            QStringLiteral("Název \"%1\" v souboru není přípustný: název může mít nejvýše %2 znaků a nesmí "
                           "obsahovat řídicí znaky, uvozovky, apostrofy, \";\" ani \"--\".")
                .arg(name.left(60))
                .arg(MaxNameLength);
        pairs.clear();
        return false;
    };
    // The names are checked after the whole document is read, and one refused name empties the
    // list, so a caller gets either all pairs or none.
    for (const TDefinitionTablePair& pair : pairs) {
        for (const QString* name : {&pair.Source, &pair.Target, &pair.Link})
            if (!IsAcceptableName(*name))
                return refuse(*name);
        // A source may be an accounting table file of the data folder.
        if (!pair.Source.isEmpty() && !vx::accounting::IsPlainTableName(pair.Source)) {
            error = QStringLiteral("Název zdrojové tabulky \"%1\" v souboru není přípustný: nesmí obsahovat "
                                   "oddělovač složek (\"/\", \"\\\") ani \"..\".")
                        .arg(pair.Source.left(60));
            pairs.clear();
            return false;
        }
        for (const TDefinitionFieldPair& field : pair.Fields)
            for (const QString* name : {&field.Source, &field.Target, &field.Operation})
                if (!IsAcceptableName(*name))
                    return refuse(*name);
    }
    return true;
}

bool ReadDefinitionFile(const QString& path, QList<TDefinitionTablePair>& pairs, QString& error)
{
    pairs.clear();
    const QString shown = QDir::toNativeSeparators(path);
    const vx::text::BoundedFile file = vx::text::readBoundedFile(path, MaxDefinitionFileSize);
    // The reader's own message is complete for this case; for other failures the text is put
    // together below from the path and the reason.
    if (file.status == vx::text::BoundedFile::TooLarge) {
        error = file.message;
        return false;
    }
    if (!file.ok()) {
        error = QStringLiteral("Soubor %1 nelze otevřít.\n%2").arg(shown, file.reason);
        return false;
    }
    QString why;
    // The reason goes into a string of its own first, because the message for the user puts the
    // path before it.
    if (!ReadDefinitionDocument(file.bytes, pairs, why)) {
        error = QStringLiteral("Soubor %1 nelze načíst, nic nebylo uloženo.\n%2").arg(shown, why);
        return false;
    }
    return true;
}

} // namespace vx::exchange

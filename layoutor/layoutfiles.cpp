/*
 * Saves and loads layouts and reads the report-type catalogue. On saving, the record's values
 * travel in the file as six hidden marker labels that exist only during the write; on loading,
 * they are taken out of the form and put back into the record. Loading then makes the layout
 * current, lets the catalogue add data fields and absent objects, and registers the elements with
 * the host. scanCatalogue turns the XML into start, text and end calls, which CatalogueReader uses
 * to fill the state and TypeNameReader to collect names.
 */
#include "layoutor/layoutfiles.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TQuickRep.h"
#include "platform/text/BoundedFile.h"
#include "platform/text/Cp1250.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <optional>

using namespace vx::report;

// SaveLayoutFile pairs these names by position with its captions, so both lists must change
// together. A new number marker also needs a branch in markerField, as LoadLayoutFile takes a
// marker unknown there for the text NTS.
const char* const MarkerLabelNames[6] = {"T1", "T2", "T3", "NTS", "idVerze", "Agenda"};

namespace {

const QString CatalogueName = QStringLiteral("Layoutor.xml");
// 64 MiB, or 67,108,864 bytes; the cast-free long long product matches the file size type.
constexpr qint64 MaxCatalogueSize = 64ll * 1024 * 1024;

TQuickRep* firstReport(const LayoutForm& layout)
{
    const auto reports = layout.ComponentsOfType<TQuickRep>();
    return reports.empty() ? nullptr : reports.front();
}

// The classes of the element table.
bool isEditableElement(const TComponent* c)
{
    switch (c->Kind()) {
    case ComponentKind::QuickRep:
    case ComponentKind::Label:
    case ComponentKind::DBText:
    case ComponentKind::Shape:
    case ComponentKind::SubDetail:
    case ComponentKind::Band:
    case ComponentKind::Group:
        return true;
    // Kinds not listed, such as Expr, SysData, Image and Chart, are not registered when a layout
    // is loaded.
    default:
        return false;
    }
}

// The marker whose value goes into the record's field; none for another label.
int* markerField(VlastnostiSestavy& record, const QString& name)
{
    if (name == QLatin1String("T1"))
        return &record.T1;
    if (name == QLatin1String("T2"))
        return &record.T2;
    if (name == QLatin1String("T3"))
        return &record.T3;
    if (name == QLatin1String("idVerze"))
        return &record.idVerze;
    if (name == QLatin1String("Agenda"))
        return &record.Agenda;
    // NTS ends up here as well, since its value is text and not a number.
    return nullptr;
}

// The test of the kind comes first, and LoadLayoutFile relies on it when it casts the found
// component to a label without a check.
bool isMarkerLabel(const TComponent* c)
{
    if (c->Kind() != ComponentKind::Label)
        return false;
    const QString name = c->Name();
    for (const char* marker : MarkerLabelNames)
        if (name == QLatin1String(marker))
            return true;
    return false;
}

// Thrown to stop the reading of the catalogue from inside a reader or the scan; scanCatalogue
// catches it and reports the message.
struct CatalogueFault {
    QString message;
};

// The catalogue's reading state (the latest values are kept across objects and fields).
class CatalogueReader {
public:
    CatalogueReader(TLayoutorState& state, const QString& wanted) : m_state(state), m_wanted(wanted)
    {
        m_layout = state.CurrentLayout;
        // The current report counts only when it belongs to the current layout. Otherwise the
        // layout's first report is taken, so that new bands do not land in a report of another
        // layout.
        m_report = state.CurrentReport && m_layout && state.CurrentReport->Owner() == m_layout
                       ? state.CurrentReport
                       : (m_layout ? firstReport(*m_layout) : nullptr);
    }

    void start(const QString& name)
    {
        // This one tag is compared without regard to case; the other tags must match exactly.
        if (name.compare(QLatin1String("TISKOVASESTAVA"), Qt::CaseInsensitive) == 0)
            m_typeName.clear();
        else if (name == QLatin1String("ZdrojDat"))
            m_inDataSource = true;
    }

    // The text is held until an end tag tells which value it belongs to.
    void text(const QString& text) { m_lastText = text; }

    void end(const QString& name)
    {
        VlastnostiSestavy& record = m_state.Record;
        if (name.compare(QLatin1String("TISKOVASESTAVA"), Qt::CaseInsensitive) == 0) {
            m_match = false;
            m_typeName.clear();
        } else if (name == QLatin1String("NazevTS")) {
            m_typeName = m_lastText;
            // From here to the end tag of the report type, values go into the record. NazevTS
            // therefore has to precede the type's numbers, fields and objects in the catalogue;
            // whatever stands before it is passed over.
            if (m_typeName == m_wanted) {
                m_match = true;
                record.NTS = m_typeName;
            }
        } else if (int* field = integerField(record, name)) {
            // Numbers are converted only within the wanted type, so a malformed one in another
            // type does not stop the reading.
            if (m_match) {
                const std::optional<int> v = textToInteger(m_lastText);
                if (!v)
                    throw CatalogueFault{invalidIntegerMessage(m_lastText)};
                *field = *v;
            }
        } else if (name == QLatin1String("TypO")) {
            m_typO = m_lastText;
        } else if (name == QLatin1String("NameO")) {
            m_nameO = m_lastText;
        } else if (name == QLatin1String("TableName")) {
            m_tableName = m_lastText;
        } else if (name == QLatin1String("NazevZD")) {
            m_nazevZD = m_lastText;
        } else if (name == QLatin1String("DB")) {
            m_db = m_lastText;
        } else if (name == QLatin1String("DBPopis")) {
            m_dbPopis = m_lastText;
        } else if (name == QLatin1String("DataField")) {
            // The field is added at its end tag, when its parts have been read. The parts are not
            // cleared afterwards, so a field without its own NazevZD takes the one read last.
            // Fields outside a ZdrojDat element are not collected.
            if (m_match && m_inDataSource)
                record.DataFields.push_back(TSlovo{m_nazevZD, m_db, m_dbPopis});
        } else if (name == QLatin1String("Object")) {
            // The object is made at its end tag because its class, name and table are given by
            // elements inside it.
            if (m_match)
                makeObject();
        } else if (name == QLatin1String("ZdrojDat")) {
            m_inDataSource = false;
        }
    }

private:
    static int* integerField(VlastnostiSestavy& record, const QString& name)
    {
        // T4 is handled here and not in markerField, so a label named T4 in a layout is never
        // taken for a marker.
        if (name == QLatin1String("T4"))
            return &record.T4;
        return markerField(record, name);
    }

    void makeObject()
    {
        if (!m_layout)
            return;
        const QByteArray typO = m_typO.toLatin1();
        // An object that the layout already has under this class and name is kept as it is, so
        // reading the catalogue for a saved layout does not create it twice.
        TComponent* existing = m_layout->FindComponent(typO, m_nameO);
        if (!existing) {
            const ComponentKind kind = typO == TADOTable::StaticClassName      ? ComponentKind::ADOTable
                                       : typO == TADODataSet::StaticClassName  ? ComponentKind::ADODataSet
                                       : typO == TQRSubDetail::StaticClassName ? ComponentKind::SubDetail
                                       : typO == TQRBand::StaticClassName      ? ComponentKind::Band
                                       : typO == TQRGroup::StaticClassName     ? ComponentKind::Group
                                                                               : ComponentKind::Unknown;
            if (kind == ComponentKind::Unknown)
                return; // another class creates nothing
            const bool band = kind != ComponentKind::ADOTable && kind != ComponentKind::ADODataSet;
            if (band && !m_report)
                return; // a band needs the layout's report
            QString error;
            // Bands are created under the report, while data sets get no parent.
            TComponent* made = m_layout->CreateComponent(typO, band ? m_report : nullptr, m_nameO, &error);
            if (!made) {
                reportError(error);
                return;
            }
            if (auto* table = dynamic_cast<TADOTable*>(made)) {
                table->SetTableName(m_tableName);
            } else if (auto* sub = dynamic_cast<TQRSubDetail*>(made)) {
                sub->SetMaster(m_report);
                // The sub-detail is tied to the data set met last, so in the catalogue a data set
                // must come before the sub-details that use it.
                sub->SetDataSet(m_state.CurrentDataSet);
            } else if (auto* group = dynamic_cast<TQRGroup*>(made)) {
                group->SetMaster(m_report);
            }
            if (band)
                m_state.Host()->RegisterElement(made);
            existing = made;
        }
        // Applies to found and newly made data sets alike, so a following sub-detail is tied
        // correctly even when its data set was already in the layout.
        if (auto* data = dynamic_cast<TDataSetComponent*>(existing))
            m_state.CurrentDataSet = data;
    }

    TLayoutorState& m_state;
    // A copy, so the reader does not depend on the caller's string, which may be the NTS of the
    // very record being filled.
    const QString m_wanted;
    LayoutForm* m_layout = nullptr;
    TQuickRep* m_report = nullptr;
    QString m_lastText;
    QString m_typeName;
    bool m_match = false;
    bool m_inDataSource = false;
    QString m_typO, m_nameO, m_tableName, m_nazevZD, m_db, m_dbPopis;
};

} // namespace

// A null host is replaced by the built-in m_noHost, as the calls through Host() in these functions
// make no check for null.
TLayoutorState::TLayoutorState(TLayoutorHost* host) : m_host(host ? host : &m_noHost) {}

LayoutForm* TLayoutorState::NewLayoutForm()
{
    auto form = std::make_unique<LayoutForm>("TSestava", QStringLiteral("Sestava"));
    form->SetPixelBounds(QRect(0, 0, 565, 503));
    form->SetTextProperty("Caption", QStringLiteral("Sestava"));
    form->SetColorProperty("Color", clBtnFace);
    form->SetFont(TFont());
    form->SetBooleanProperty("KeyPreview", true);
    form->SetBooleanProperty("OldCreateOrder", false);
    form->SetIntegerProperty("PixelsPerInch", ScreenPixelsPerInch);
    form->SetIntegerProperty("TextHeight", 13);
    // The pointer is taken before the form moves into Layouts, which owns it from then on.
    // CurrentReport is not changed here and may still belong to another layout; the users of it
    // compare its owner first.
    LayoutForm* made = form.get();
    Layouts.push_back(std::move(form));
    CurrentLayout = made;
    return made;
}

QString LayoutorProgramFolder()
{
    const QString dir = qEnvironmentVariable("VEXLOR_PROGRAM_DIR");
    if (!dir.isEmpty())
        return dir;
    // applicationDirPath needs an application object. Without one the link to the running program
    // is resolved and its last part cut off: /opt/x/layoutor gives /opt/x.
    return QCoreApplication::instance()
               ? QCoreApplication::applicationDirPath()
               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString ReportCataloguePath()
{
    return QDir(LayoutorProgramFolder()).filePath(CatalogueName);
}

bool SaveLayoutFile(const QString& fileName, LayoutForm& layout, TQuickRep* report,
                    const VlastnostiSestavy& record)
{
    // The saved form has a dialog border; the model holds no event properties to detach.
    layout.SetIdentifierProperty("BorderStyle", "bsDialog");
    // A null report or one of another layout is replaced by the first report of this layout.
    if (!report || report->Owner() != &layout)
        report = firstReport(layout);

    // Same order as MarkerLabelNames.
    const QString captions[6] = {QString::number(record.T1),      QString::number(record.T2),
                                 QString::number(record.T3),      record.NTS,
                                 QString::number(record.idVerze), QString::number(record.Agenda)};
    std::vector<TQRLabel*> markers;
    bool ok = true;
    // A layout without a report gets no markers and is still written.
    for (int i = 0; report && i < 6; ++i) {
        QString error;
        TQRLabel* label = layout.Create<TQRLabel>(report, QString::fromLatin1(MarkerLabelNames[i]), &error);
        if (!label) {
            reportError(error);
            // One label that cannot be created cancels the write, so no file is written with a
            // part of its markers. The labels made up to then are in the list and are removed
            // below.
            ok = false;
            break;
        }
        label->SetIntegerProperty("Left", 1);
        label->SetIntegerProperty("Top", 1);
        label->SetCaption(captions[i]);
        // The markers carry data only and must not show in the report.
        label->SetVisible(false);
        markers.push_back(label);
    }
    if (ok)
        ok = WriteLayoutFile(fileName, layout);
    // The edited layout never keeps its marker labels, whatever the write did.
    for (TQRLabel* label : markers)
        layout.DestroyComponent(label);
    return ok;
}

LayoutForm* LoadLayoutFile(TLayoutorState& state, const QString& fileName)
{
    // The form is held locally until its markers have been read, so a failed load leaves the state
    // as it was and frees the form.
    std::unique_ptr<LayoutForm> form = ReadLayoutFile(fileName);
    if (!form)
        return nullptr;
    form->SetIdentifierProperty("BorderStyle", "bsSizeable");

    VlastnostiSestavy record;
    // Destroying a label changes the list being searched, so the search starts afresh each time
    // and ends when no marker is left. If a marker name occurs twice, the later label's value
    // stays.
    for (;;) {
        const auto& components = form->Components();
        const auto it = std::find_if(components.begin(), components.end(), isMarkerLabel);
        if (it == components.end())
            break;
        auto* label = static_cast<TQRLabel*>(*it);
        if (int* field = markerField(record, label->Name())) {
            const std::optional<int> v = textToInteger(label->Caption());
            if (!v) {
                reportError(invalidIntegerMessage(label->Caption()));
                return nullptr;
            }
            *field = *v;
        } else {
            // NTS is the only marker without a number field.
            record.NTS = label->Caption();
        }
        form->DestroyComponent(label);
    }

    LayoutForm* layout = form.get();
    // Nothing below returns early; the layout is now part of the state, which owns it.
    state.Layouts.push_back(std::move(form));
    state.CurrentLayout = layout;
    state.CurrentReport = firstReport(*layout);
    // Must come before the catalogue is read: this replaces the fields of the previous layout, and
    // the catalogue then appends to the new record.
    state.Record = record;
    // The result is not used, so a catalogue that cannot be read is reported but does not undo the
    // load.
    if (!record.NTS.isEmpty())
        ReadReportCatalogue(state, record.NTS);

    // Cleared after the catalogue is read, because that may already have registered bands it
    // created. The loop then registers every editable component, these bands included, exactly
    // once.
    state.Host()->ClearElements();
    for (TComponent* c : layout->Components()) {
        if (auto* report = dynamic_cast<TQuickRep*>(c))
            state.CurrentReport = report;
        if (isEditableElement(c))
            state.Host()->RegisterElement(c);
    }
    state.Host()->ShowLayout(layout);
    return layout;
}

namespace {

// Reads the catalogue start tag by start tag, end tag by end tag, with the text between them,
// into the reader (start, text, end). An element written as one tag is not seen at all, and
// text of white space alone is no text. True for a missing catalogue; false, reported, when the
// catalogue cannot be read or a part of it stops the reading (what was read before stays).
template <typename Reader> bool scanCatalogue(Reader& reader)
{
    const QString path = ReportCataloguePath();
    if (!QFileInfo::exists(path))
        return true;
    const vx::text::BoundedFile catalogue = vx::text::readBoundedFile(path, MaxCatalogueSize);
    if (!catalogue.ok()) {
        reportError(catalogue.status == vx::text::BoundedFile::CannotOpen ? cannotOpenFileMessage(path)
                                                                          : catalogue.message);
        return false;
    }
    const QByteArray& bytes = catalogue.bytes;

    // The bytes are decoded before the parser gets them, so an encoding named in the XML
    // declaration has no effect.
    QXmlStreamReader xml(vx::text::fromCp1250(bytes));
    // The parser may deliver one text in several pieces; they are joined until another kind of
    // token arrives.
    QString pendingText;
    bool hasPendingText = false;
    QString pendingStart; // a start tag held back until it is known not to be an empty element
    qint64 pendingStartOffset = -1;
    auto flushText = [&] {
        if (hasPendingText && !pendingText.trimmed().isEmpty())
            reader.text(pendingText);
        pendingText.clear();
        hasPendingText = false;
    };
    try {
        // atEnd is also true after a parsing error, so malformed XML leaves the loop normally and
        // is reported after it.
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (!pendingStart.isNull()) {
                // The parser gives a start and an end token for an element written as one tag too,
                // but reads no characters between them, so the offset stays the same. With
                // separate tags the end token lies further on, and the held start is passed to the
                // reader.
                const bool empty = token == QXmlStreamReader::EndElement &&
                                   xml.characterOffset() == pendingStartOffset &&
                                   xml.qualifiedName() == pendingStart;
                const QString started = pendingStart;
                pendingStart = QString();
                if (empty)
                    continue; // an element written as one tag is not seen at all
                reader.start(started);
            }
            if (token == QXmlStreamReader::Characters) {
                pendingText += xml.text();
                hasPendingText = true;
                continue;
            }
            // Text goes to the reader before the tag that ends it, since the readers use the last
            // text when an end tag arrives.
            flushText();
            switch (token) {
            case QXmlStreamReader::StartElement:
                pendingStart = xml.qualifiedName().toString();
                pendingStartOffset = xml.characterOffset();
                break;
            case QXmlStreamReader::EndElement:
                reader.end(xml.qualifiedName().toString());
                break;
            case QXmlStreamReader::DTD:
                // Caught a few lines below, so it ends the scan like a fault raised by a reader.
                throw CatalogueFault{QStringLiteral("Katalog %1 obsahuje definici typu dokumentu (DTD), "
                                                    "která se nečte.")
                                         .arg(path)};
            default:
                break;
            }
        }
    } catch (const CatalogueFault& fault) { // the reading stops at the fault; what was read stays
        reportError(fault.message);
        return false;
    }
    if (xml.hasError()) {
        reportError(QStringLiteral("Katalog %1 není platný soubor XML (řádek %2): %3")
                        .arg(path)
                        .arg(xml.lineNumber())
                        .arg(xml.errorString()));
        return false;
    }
    return true;
}

// The names of the report types, one entry per type.
class TypeNameReader {
public:
    // Keeps a reference to the caller's list, which must outlive the reader.
    explicit TypeNameReader(std::vector<QString>& names) : m_names(names) {}

    void start(const QString& name)
    {
        if (isReportType(name))
            m_name.clear();
    }
    void text(const QString& text) { m_lastText = text; }
    void end(const QString& name)
    {
        if (name == QLatin1String("NazevTS")) {
            m_name = m_lastText;
        } else if (isReportType(name)) {
            // Added at the end tag of the type, which gives one entry per type; a type without a
            // NazevTS adds an empty name.
            m_names.push_back(m_name);
            m_name.clear();
        }
    }

private:
    static bool isReportType(const QString& name)
    {
        return name.compare(QLatin1String("TISKOVASESTAVA"), Qt::CaseInsensitive) == 0;
    }

    std::vector<QString>& m_names;
    QString m_lastText;
    QString m_name;
};

} // namespace

bool ReadReportCatalogue(TLayoutorState& state, const QString& reportTypeName)
{
    // The fields found are appended to state.Record, which is not emptied here. Calling this twice
    // for one type without a new record would list its fields twice.
    CatalogueReader reader(state, reportTypeName);
    return scanCatalogue(reader);
}

std::vector<QString> ReadReportTypeNames()
{
    std::vector<QString> names;
    TypeNameReader reader(names);
    // The result is left unused: after a fault the names read so far are returned, and a missing
    // catalogue gives an empty list.
    scanCatalogue(reader);
    return names;
}

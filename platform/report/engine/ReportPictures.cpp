// Pictures and charts of a report: the picture of a TQRImage (from the layout or a file the
// caller set), and bar charts drawn by Qt Charts from their series' data objects.
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportMasks.h"
#include "platform/report/engine/ReportPictures.h"
#include "platform/report/engine/ReportPlans.h"

#include "platform/report/Colors.h"
#include "platform/report/Stream.h"
#include "platform/report/ReportErrors.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QImageReader>
#include <QPainter>
#include <QValueAxis>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vx::report {

namespace {

// Pictures larger than this a side are not decoded.
constexpr int MaximumPictureSide = 20000;
// Picture files read for a run.
constexpr qint64 MaximumPictureFile = 64 * 1024 * 1024;
// Charts are drawn at 300 dots per inch.
constexpr double ChartDpi = 300;

// Encodes losslessly in memory through a buffer that writes straight into the returned bytes. Used
// where no encoded picture exists yet: a part cut out of a picture, and a drawn chart.
QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A hollow box in the thinnest black line, which holds the place of a picture or chart that cannot
// be shown, so that the gap is visible on the page.
PageItem frameOf(const QRectF& box)
{
    PageItem item;
    item.Kind = PageItemKind::Rectangle;
    item.Rect = box;
    item.Pen = ItemPen{QColor(Qt::black), 0, psSolid};
    item.Brush = ItemBrush{QColor(Qt::white), bsClear};
    return item;
}

} // namespace

// Unpacks a length-prefixed record: one byte with the length of the class name, the name, four
// bytes of size (lowest byte first), then the encoded picture. For "TBitmap" the length byte is 7,
// the size stands at offset 8 and the picture begins at offset 12. Each failure writes its reason
// to problem, which must not be null; on success problem is left alone.
std::optional<QByteArray> GraphicOfPictureData(const QByteArray& data, QString* problem)
{
    if (data.isEmpty()) {
        *problem = QStringLiteral("obrázek nemá data");
        return std::nullopt;
    }
    // Taken as unsigned, since a plain char of 128 or more could turn into a negative length.
    const int nameLength = quint8(data[0]);
    if (1 + nameLength > data.size()) {
        *problem = QStringLiteral("data obrázku jsou zkrácená");
        return std::nullopt;
    }
    const QByteArray className = data.mid(1, nameLength);
    if (className != "TBitmap" && className != "TJPEGImage") {
        *problem = QStringLiteral("obrázek třídy %1 nelze zobrazit").arg(QString::fromLatin1(className));
        return std::nullopt;
    }
    const QByteArray rest = data.mid(1 + nameLength);
    if (rest.size() < 4) {
        *problem = QStringLiteral("data obrázku jsou zkrácená");
        return std::nullopt;
    }
    const quint32 size = qFromLittleEndian<quint32>(rest.constData());
    // Compared in 64 bits, so that even the largest 32-bit size cannot wrap to a negative number.
    // Bytes after the stated size are accepted and dropped below.
    if (qint64(size) > qint64(rest.size()) - 4) {
        *problem =
            QStringLiteral("data obrázku jsou zkrácená (%1 bajtů místo %2)").arg(rest.size() - 4).arg(size);
        return std::nullopt;
    }
    return rest.mid(4, qsizetype(size));
}

// Asks the reader for the picture's size before decoding, so an oversized picture is refused
// before memory is taken for its pixels. Bytes whose size the reader cannot tell, empty ones
// included, count as unreadable.
std::optional<QImage> DecodeReportPicture(const QByteArray& graphic, QString* problem)
{
    QBuffer buffer;
    buffer.setData(graphic);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) {
        *problem = QStringLiteral("obrázek nelze přečíst");
        return std::nullopt;
    }
    if (size.width() > MaximumPictureSide || size.height() > MaximumPictureSide) {
        *problem = QStringLiteral("obrázek %1 × %2 bodů je větší než %3 × %3")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(MaximumPictureSide);
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *problem = QStringLiteral("obrázek nelze přečíst: %1").arg(reader.errorString());
        return std::nullopt;
    }
    return image;
}

// Gets the encoded bytes, decodes them to learn the pixel size, then places the picture by
// stretch, own size or cut to the box. A failure is reported and leaves a plain frame in the box,
// so the rest of the report can still be planned.
void ReportGenerator::PlanImage(const TComponent& component, ElementPlan& e)
{
    const auto& image = static_cast<const TQRImage&>(component);
    const QString lead = QStringLiteral("Sestava %1, prvek %2: ").arg(layoutName_, ElementName(image));
    QString problem;
    std::optional<QByteArray> graphic;
    // A file set by the caller takes precedence: when it cannot be read, the layout's own picture
    // is not used instead.
    if (!image.PictureFile().isEmpty()) {
        QFile file(image.PictureFile());
        if (!file.open(QIODevice::ReadOnly))
            problem = QStringLiteral("soubor %1 nelze otevřít").arg(image.PictureFile());
        else if (file.size() > MaximumPictureFile)
            problem = QStringLiteral("soubor %1 je příliš velký").arg(image.PictureFile());
        else
            graphic = file.readAll();
    } else if (image.PictureData().isEmpty()) {
        return; // no picture: nothing drawn
    } else {
        graphic = GraphicOfPictureData(image.PictureData(), &problem);
    }
    std::optional<QImage> decoded;
    if (graphic)
        decoded = DecodeReportPicture(*graphic, &problem);
    // Reached from a failed file, failed unpacking or failed decoding. Decoding runs only when
    // there are bytes, so problem still holds the reason of the step that failed.
    if (!decoded) {
        ReportProblem(lead + problem);
        e.Items.push_back(frameOf(e.Box));
        return;
    }
    const QRectF box = e.Box;
    // The natural size counts each picture pixel as one screen pixel; a resolution stored in the
    // picture is not consulted.
    const QSizeF natural(PixelsToTenthsMm(decoded->width()), PixelsToTenthsMm(decoded->height()));
    PageItem item;
    item.Kind = PageItemKind::Image;
    // The original encoded bytes go to the page unchanged; they are replaced only when the picture
    // has to be cut.
    item.Image = *graphic;
    // Stretch is tested first and so wins over AutoSize. It fills the box without keeping the
    // picture's proportions.
    if (image.Stretch()) {
        item.Rect = box;
    } else if (image.AutoSize()) {
        // The picture may reach beyond the box here, while the frame added below still follows the
        // box.
        item.Rect = QRectF(box.topLeft(), natural);
    } else {
        // At its own size, centred or from the top left; what lies outside the box is cut off.
        QRectF place(box.topLeft(), natural);
        if (image.Center())
            place.moveCenter(box.center());
        const QRectF shown = place.intersected(box);
        if (shown.isEmpty())
            return;
        // The scales turn tenths of a millimetre back into pixels. A picture 400 pixels wide,
        // centred in a box half its natural width, is cut from pixel 100 and keeps 200. At least
        // one pixel is kept, since a narrow sliver could round to none.
        if (shown != place) {
            const double sx = decoded->width() / natural.width(), sy = decoded->height() / natural.height();
            const QRect pixels(int(std::lround((shown.left() - place.left()) * sx)),
                               int(std::lround((shown.top() - place.top()) * sy)),
                               std::max(1, int(std::lround(shown.width() * sx))),
                               std::max(1, int(std::lround(shown.height() * sy))));
            item.Image = encodePng(decoded->copy(pixels));
        }
        item.Rect = shown;
    }
    e.Items.push_back(std::move(item));
    // Added after the picture, because items are drawn in order and the frame must lie on top.
    frameItemsOf(e.Box, e.Frame, e.Items);
}

// Resolves what stays the same for the whole run: title, legend, series, and the positions of
// their fields. The rows are left to LayoutChart. A series with a problem is reported but kept,
// and then shows no bars.
void ReportGenerator::PlanChart(const TComponent& chart, ElementPlan& e)
{
    const QString lead = QStringLiteral("Sestava %1, prvek %2: ").arg(layoutName_, ElementName(chart));
    auto plan = std::make_shared<ChartPlan>();
    const TComponent* surface = nullptr;
    for (const TComponent* c : chart.Children())
        if (c->Kind() == ComponentKind::DBChart)
            surface = c;
    if (surface) {
        if (const Value* title = surface->FindValue("Title.Text.Strings");
            title && title->type == ValueType::List) {
            QStringList lines;
            // An entry without text becomes an empty line, so the other lines keep their places.
            for (const Value& line : title->items)
                lines.append(line.toText().value_or(QString()));
            plan->Title = lines.join(QLatin1Char('\n'));
        }
        plan->Legend = surface->BooleanProperty("Legend.Visible", true);
        for (const TComponent* c : surface->Children()) {
            // Series of other kinds are passed over without a report.
            const auto* series = dynamic_cast<const TBarSeries*>(c);
            if (!series)
                continue;
            ChartSeriesPlan s;
            s.Title = series->Title();
            s.Color = toQColor(series->SeriesColor());
            s.Marks = series->BooleanProperty("Marks.Visible", true);
            s.Data = data_ ? data_->Find(series->DataSource()) : nullptr;
            if (!s.Data) {
                ReportProblem(lead + QStringLiteral("řada %1 nemá datový objekt").arg(ElementName(*series)));
            } else if (s.Data->IsOpen()) {
                // -1 means no label field, and LayoutChart then numbers the bars. Only a label
                // field that is named but not found is reported below.
                s.Label =
                    series->XLabelsSource().isEmpty() ? -1 : s.Data->FieldIndex(series->XLabelsSource());
                s.Value = s.Data->FieldIndex(series->YValuesSource());
                if (s.Value < 0)
                    ReportProblem(lead + QStringLiteral("pole \u201E%1\u201C řady %2 není")
                                             .arg(series->YValuesSource(), ElementName(*series)));
                if (!series->XLabelsSource().isEmpty() && s.Label < 0)
                    ReportProblem(lead + QStringLiteral("pole \u201E%1\u201C řady %2 není")
                                             .arg(series->XLabelsSource(), ElementName(*series)));
            }
            plan->Series.push_back(s);
        }
    }
    // Qt Charts draws with graphics widgets, which need a QApplication. With the series cleared,
    // LayoutChart draws the placeholder frame instead.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ReportProblem(lead + QStringLiteral("graf lze vykreslit jen v programu s okny"));
        plan->Series.clear();
    }
    e.Chart = std::move(plan);
    frameItemsOf(e.Box, e.Frame, e.Items);
}

// Reads the rows at each call but draws the chart again only when they differ from the last ones;
// otherwise the stored PNG is reused. The plan is changed through the shared pointer, although the
// element itself is const.
void ReportGenerator::LayoutChart(const ElementPlan& e, BandLayout& out)
{
    ChartPlan& plan = *e.Chart;
    const QRectF box = e.Box;
    std::vector<std::vector<std::vector<QVariant>>> rows;
    for (const ChartSeriesPlan& s : plan.Series) {
        // The value comes first and the label, if there is one, second; the loop over the rows
        // below relies on that order. The 0 only fills the place, as nothing is read without a
        // value field.
        std::vector<int> fields{s.Value >= 0 ? s.Value : 0};
        if (s.Label >= 0)
            fields.push_back(s.Label);
        rows.push_back(s.Data && s.Data->IsOpen() && s.Value >= 0 ? s.Data->ReadRows(fields)
                                                                  : std::vector<std::vector<QVariant>>());
    }
    // There are 254 tenths of a millimetre to an inch: a box 1270 wide is 5 inches and gives 1500
    // pixels. The minimum of 1 keeps the image valid for an empty box.
    const int width = std::max(1, int(std::lround(box.width() / 254.0 * ChartDpi)));
    const int height = std::max(1, int(std::lround(box.height() / 254.0 * ChartDpi)));
    // The area is limited to 100,000,000 pixels, multiplied in 64 bits so that the product cannot
    // overflow an int.
    if (!plan.Series.empty() && (plan.LastPicture.isEmpty() || plan.LastRows != rows) &&
        qint64(width) * height <= qint64(MaximumPictureSide) * MaximumPictureSide / 4) {
        // Drawn at the screen's 96 dpi and scaled, so texts keep their point sizes.
        const double scale = ChartDpi / 96.0;
        // With a scale of 3.125, 1500 pixels become 480 logical units.
        const QSizeF logical(width / scale, height / scale);
        auto* chart = new QChart();
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->setTitle(plan.Title);
        chart->legend()->setVisible(plan.Legend);
        chart->setBackgroundRoundness(0);
        auto* bars = new QBarSeries();
        QStringList categories;
        for (std::size_t i = 0; i < plan.Series.size(); ++i) {
            const ChartSeriesPlan& s = plan.Series[i];
            auto* set = new QBarSet(s.Title);
            if (s.Color.isValid())
                set->setColor(s.Color);
            for (const auto& row : rows[i]) {
                // A NULL or a value that is not a number gives a bar of 0, which keeps later bars
                // in their places.
                set->append(row[0].toDouble());
                // The first series alone names the categories; bars of the others are matched to
                // them by row position, not by label. Without a label field the names run 1, 2, 3.
                if (i == 0)
                    categories.append(row.size() > 1 ? DisplayText(row[1])
                                                     : QString::number(categories.size() + 1));
            }
            bars->append(set);
            bars->setLabelsVisible(s.Marks);
        }
        chart->addSeries(bars);
        auto* x = new QBarCategoryAxis();
        x->append(categories);
        // An axis must belong to the chart before a series is attached to it.
        chart->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
        auto* y = new QValueAxis();
        y->setLabelFormat(QStringLiteral("%g"));
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
        QGraphicsScene scene;
        // The scene takes ownership of the chart, and the chart of its series and axes, so all of
        // them are freed when the scene goes out of scope.
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), logical));
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before anything is drawn.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        scene.render(&painter, QRectF(QPointF(0, 0), logical), QRectF(QPointF(0, 0), logical));
        painter.end();
        plan.LastPicture = encodePng(image);
        // Stored together with the picture, since the comparison above treats the two as a pair.
        // The local rows are empty of use after the move.
        plan.LastRows = std::move(rows);
    }
    // No picture exists when there are no series or the area was over the limit; the frame then
    // stands in.
    if (!plan.LastPicture.isEmpty()) {
        PageItem item;
        item.Kind = PageItemKind::Image;
        item.Rect = box;
        item.Image = plan.LastPicture;
        out.Items.push_back(std::move(item));
    } else {
        out.Items.push_back(frameOf(box));
    }
    // Copied rather than moved, because the plan serves later calls too; placed last so that the
    // frame lies over the chart.
    out.Items.insert(out.Items.end(), e.Items.begin(), e.Items.end());
    // The height is only ever raised, so a taller element laid out earlier keeps its room.
    out.Height = std::max(out.Height, box.bottom());
}

} // namespace vx::report

#include "measure/TrendWindow.h"

#include "core/SettingsFiles.h"
#include "ui/Dialogs.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImageWriter>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Span {
    const char* text;
    qint64 ms; // 0: everything
};
const Span kSpans[] = {
    {QT_TRANSLATE_NOOP("TrendWindow", "10分钟"), 10 * 60 * 1000},
    {QT_TRANSLATE_NOOP("TrendWindow", "1小时"), 60 * 60 * 1000},
    {QT_TRANSLATE_NOOP("TrendWindow", "全部"), 0},
};

// Ten colours far apart, so the first sensors of ten channels differ.
const QColor kColours[] = {
    QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
    QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
    QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
    QColor(0x17, 0xbe, 0xcf),
};

// A step of 1, 2 or 5 times a power of ten giving about five intervals.
double niceStep(double range) {
    const double rough = range / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) return m * power;
    return 10 * power;
}

// Once every colour is taken, the lines go on in these styles.
const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                Qt::DashDotDotLine};
constexpr int kLooks = int(std::size(kColours) * std::size(kStyles));

QPen lookPen(int look) {
    QPen pen(kColours[look % std::size(kColours)]);
    pen.setStyle(kStyles[(look / std::size(kColours)) % std::size(kStyles)]);
    pen.setWidthF(1.5);
    return pen;
}

} // namespace

TrendWindow::TrendWindow(QWidget* parent) : TrendWindow(*new TrendSeries, parent) {
    m_ownStore.reset(m_store);
}

TrendWindow::TrendWindow(TrendSeries& store, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(&store) {
    setObjectName(QStringLiteral("frmTrend"));
    setWindowTitle(tr("温度趋势"));

    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_timeAxis = new QDateTimeAxis;
    m_timeAxis->setFormat(QStringLiteral("HH:mm:ss"));
    const QDateTime now = QDateTime::currentDateTime();
    m_timeAxis->setRange(now.addMSecs(-kSpans[0].ms), now);
    m_degreeAxis = new QValueAxis;
    m_degreeAxis->setTitleText(QStringLiteral("°C"));
    m_degreeAxis->setTickType(QValueAxis::TicksDynamic);
    m_degreeAxis->setTickAnchor(0);
    fitDegrees(15, 30);
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_chart->addAxis(m_degreeAxis, Qt::AlignLeft);
    m_view = new QChartView(m_chart);
    m_view->setObjectName(QStringLiteral("chvTrend"));
    m_view->setRenderHint(QPainter::Antialiasing);
    // The lines' own hover events need the pointer exactly on a line one
    // and a half pixels wide; the mouse is followed here instead.
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);

    cboTrendSpan = new QComboBox;
    cboTrendSpan->setObjectName(QStringLiteral("cboTrendSpan"));
    for (const Span& s : kSpans) cboTrendSpan->addItem(tr(s.text), s.ms);
    lstTrendSensors = new QListWidget;
    lstTrendSensors->setObjectName(QStringLiteral("lstTrendSensors"));
    lstTrendSensors->setFixedWidth(190);
    cmdTrendSavePng = new QPushButton(tr("保存图片"));
    cmdTrendSavePng->setObjectName(QStringLiteral("cmdTrendSavePng"));
    lblTrendSaved = new QLabel;
    lblTrendSaved->setObjectName(QStringLiteral("lblTrendSaved"));
    lblTrendSaved->setWordWrap(true);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(tr("时间范围")));
    side->addWidget(cboTrendSpan);
    side->addWidget(new QLabel(tr("曲线")));
    side->addWidget(lstTrendSensors, 1);
    side->addWidget(cmdTrendSavePng);
    side->addWidget(lblTrendSaved);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(side);
    resize(960, 540);

    m_redrawTimer.setSingleShot(true);
    connect(&m_redrawTimer, &QTimer::timeout, this, &TrendWindow::redraw);
    connect(cboTrendSpan, &QComboBox::currentIndexChanged, this, [this] { scheduleRedraw(0); });
    connect(lstTrendSensors, &QListWidget::itemChanged, this, &TrendWindow::chartItem);
    connect(cmdTrendSavePng, &QPushButton::clicked, this, &TrendWindow::savePicture);
    if (const QList<TrendKey> known = m_store->keys(); !known.isEmpty()) listSensors(known);
}

void TrendWindow::addReadings(const ShownReadings& shown) {
    const QList<TrendKey> fresh = m_store->add(shown);
    if (!fresh.isEmpty()) listSensors(fresh);
    scheduleRedraw(kRedrawMs);
}

bool TrendWindow::drawn() const {
    return isVisible() && !isMinimized();
}

void TrendWindow::scheduleRedraw(int delayMs) {
    // Hidden or minimised: nothing is drawn until the window shows again.
    if (!drawn()) return;
    if (m_redrawTimer.isActive() && m_redrawTimer.remainingTime() <= delayMs) return;
    m_redrawTimer.start(delayMs);
}

void TrendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scheduleRedraw(0);
}

void TrendWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) scheduleRedraw(0);
}

bool TrendWindow::Row::operator<(const Row& other) const {
    if (address != other.address) return address < other.address;
    if (!key || !other.key) return !key && other.key; // the heading first
    return *key < *other.key;
}

void TrendWindow::insertRow(const Row& row) {
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    const int index = int(at - m_rows.begin());
    m_rows.insert(at, row);
    auto* item = new QListWidgetItem;
    if (row.key) {
        item->setText(trendKeyLabel(*row.key, m_labelsWithAddress));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    } else {
        item->setText(tr("模块 %1").arg(row.address));
        item->setFlags(Qt::ItemIsEnabled);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    lstTrendSensors->insertItem(index, item);
    // By default the first sensor of each channel in use.
    if (row.key && row.key->sensor == 1) item->setCheckState(Qt::Checked);
}

void TrendWindow::listSensors(const QList<TrendKey>& fresh) {
    for (const TrendKey& key : fresh) insertRow({key.address, key});
    if (m_store->severalAddresses() != m_labelsWithAddress) relabel();
    // With several modules the list is grouped by module, under headings.
    if (!m_labelsWithAddress) return;
    for (int r = 0; r < m_rows.size(); ++r) {
        const int address = m_rows[r].address;
        if ((r == 0 || m_rows[r - 1].address != address) && m_rows[r].key)
            insertRow({address, std::nullopt});
    }
}

void TrendWindow::relabel() {
    m_labelsWithAddress = m_store->severalAddresses();
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].key)
            lstTrendSensors->item(row)->setText(
                trendKeyLabel(*m_rows[row].key, m_labelsWithAddress));
    for (const auto& [key, series] : m_charted)
        series->setName(trendKeyLabel(key, m_labelsWithAddress));
}

void TrendWindow::chartItem(QListWidgetItem* item) {
    const int row = lstTrendSensors->row(item);
    if (row < 0 || row >= m_rows.size() || !m_rows[row].key) return;
    const TrendKey key = *m_rows[row].key;
    const bool wanted = item->checkState() == Qt::Checked;
    const auto it = m_charted.find(key);
    if (wanted == (it != m_charted.end())) return; // e.g. only the text changed
    if (!wanted) {
        m_chart->removeSeries(it->second);
        delete it->second;
        m_charted.erase(it);
        m_looks.erase(key);
        return;
    }
    auto* series = new QLineSeries;
    series->setName(trendKeyLabel(key, m_labelsWithAddress));
    m_chart->addSeries(series);
    series->attachAxis(m_timeAxis);
    series->attachAxis(m_degreeAxis);
    // The first colour (then colour and style) no line shown has: every
    // line its own, the same sensor of two modules included.
    std::vector<bool> taken(kLooks, false);
    for (const auto& [other, look] : m_looks) taken[std::size_t(look % kLooks)] = true;
    int look = 0;
    while (look < kLooks && taken[std::size_t(look)]) ++look;
    m_looks[key] = look;
    series->setPen(lookPen(look));
    m_charted.emplace(key, series);
    scheduleRedraw(0);
}

void TrendWindow::redraw() {
    m_redrawTimer.stop();
    const auto stored = m_store->timeSpan();
    if (!stored) return;
    const qint64 span = cboTrendSpan->currentData().toLongLong();
    // From the first reading while less than the span has been gathered,
    // then the span sliding with the newest: fresh readings fill the
    // chart instead of a sliver at its right edge.
    const double from =
        span > 0 ? std::max(stored->first, stored->second - double(span)) : stored->first;
    const double to = std::max(stored->second, from + double(kShortestAxisMs));
    // A lowest and a highest reading every two pixels look no different.
    const int columns = std::max(100, int(m_chart->plotArea().width() / 2));

    std::vector<QList<QPointF>> lists;
    lists.reserve(m_charted.size());
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const auto& [key, series] : m_charted) {
        lists.push_back(m_store->pointsToDraw(key, from, to, columns));
        for (const QPointF& p : lists.back())
            if (p.x() >= from && !std::isnan(p.y())) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
    }

    // Every change of an axis maps every point of every series anew: the
    // old points go first, so only the new ones are mapped, once.
    for (const auto& [key, series] : m_charted) series->clear();
    m_timeAxis->setFormat(to - from > 20 * 3600e3 ? QStringLiteral("MM-dd HH:mm")
                          : to - from > 15 * 60e3 ? QStringLiteral("HH:mm")
                                                  : QStringLiteral("HH:mm:ss"));
    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(from)),
                         QDateTime::fromMSecsSinceEpoch(qint64(to)));
    if (low <= high) fitDegrees(low, high);
    // The whole list at once keeps NaN points, which break the line;
    // appending them one by one would drop them.
    auto list = lists.begin();
    for (const auto& [key, series] : m_charted) series->replace(*list++);
}

void TrendWindow::fitDegrees(double low, double high) {
    const double margin = std::max(0.2, (high - low) * 0.05);
    const double step = niceStep(high - low + 2 * margin);
    m_degreeAxis->setRange(std::floor((low - margin) / step) * step,
                           std::ceil((high + margin) / step) * step);
    m_degreeAxis->setTickInterval(step);
    m_degreeAxis->setLabelFormat(step >= 1     ? QStringLiteral("%.0f")
                                 : step >= 0.1 ? QStringLiteral("%.1f")
                                               : QStringLiteral("%.2f"));
}

bool TrendWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseMove)
            hoverAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            QToolTip::hideText();
        // The help event of a mouse at rest would reach the chart's scene,
        // which has no tips of its own and hides ours: the tip stays while
        // the mouse rests on the line.
        else if (event->type() == QEvent::ToolTip) {
            hoverAt(static_cast<QHelpEvent*>(event)->pos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// Squared distance from `p` to the segment from `a` to `b`.
double squaredDistance(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double length = QPointF::dotProduct(ab, ab);
    const double t =
        length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return QPointF::dotProduct(d, d);
}

} // namespace

void TrendWindow::hoverAt(const QPoint& at) {
    const QPointF inChart = m_chart->mapFromScene(m_view->mapToScene(at));
    const double reach = kHoverPixels;
    const TrendKey* nearest = nullptr;
    double best = reach * reach;
    double nearestX = 0;
    if (m_chart->plotArea().adjusted(-reach, -reach, reach, reach).contains(inChart)) {
        for (const auto& [key, series] : m_charted) {
            // The segments drawn within reach of the mouse, either side.
            const double low = m_chart->mapToValue(inChart - QPointF(reach, 0), series).x();
            const double high = m_chart->mapToValue(inChart + QPointF(reach, 0), series).x();
            const QList<QPointF> points = series->points();
            const auto byX = [](const QPointF& p, double x) { return p.x() < x; };
            auto first = std::lower_bound(points.begin(), points.end(), low, byX);
            if (first != points.begin()) --first;
            auto last = std::lower_bound(first, points.end(), high, byX);
            if (last != points.end()) ++last;
            for (auto p = first; p != last; ++p) {
                if (std::isnan(p->y())) continue;
                const QPointF a = m_chart->mapToPosition(*p, series);
                const auto next = p + 1;
                const QPointF b = next != last && !std::isnan(next->y())
                                      ? m_chart->mapToPosition(*next, series)
                                      : a;
                const double d = squaredDistance(inChart, a, b);
                if (d > best) continue;
                best = d;
                nearest = &key;
                nearestX = m_chart->mapToValue(inChart, series).x();
            }
        }
    }
    const std::optional<QPointF> reading =
        nearest ? m_store->readingNear(*nearest, nearestX) : std::nullopt;
    if (!reading) {
        QToolTip::hideText();
        return;
    }
    QWidget* viewport = m_view->viewport();
    QToolTip::showText(viewport->mapToGlobal(at),
                       trendPointText(*nearest, *reading, m_labelsWithAddress), viewport,
                       QRect(at - QPoint(kHoverPixels, kHoverPixels),
                             QSize(2 * kHoverPixels + 1, 2 * kHoverPixels + 1)));
}

void TrendWindow::savePicture() {
    const QString suggested =
        Dialogs::saveSuggestion(m_saveFolder, QStringLiteral("'trend-'yyyyMMdd-HHmmss'.png'"));
    const QString fileName = Dialogs::saveFileName(this, suggested, tr("PNG 图片 (*.png)"));
    if (fileName.isEmpty()) return;
    redraw(); // the picture shows what has come in until now
    // The chart lays itself out later, from the event loop.
    QCoreApplication::sendPostedEvents(m_chart, QEvent::LayoutRequest);
    // PNG whatever the name ends in; no suffix is added behind the
    // dialog's back, which asked about overwriting this very name.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImageWriter writer(&png, "png");
    QString error;
    if (writer.write(m_view->grab().toImage())) {
        // Written aside and renamed into place: a failed save leaves no
        // cut-off picture and keeps an older file of that name as it was.
        if (settings::replaceFile(fileName, png.data(), &error)) {
            m_saveFolder = QFileInfo(fileName).absolutePath();
            lblTrendSaved->setText(tr("已保存图片：%1").arg(QFileInfo(fileName).fileName()));
            lblTrendSaved->setToolTip(QDir::toNativeSeparators(fileName));
            return;
        }
    } else {
        error = writer.errorString();
    }
    lblTrendSaved->setText(tr("图片未保存：%1").arg(QFileInfo(fileName).fileName()));
    lblTrendSaved->setToolTip(QDir::toNativeSeparators(fileName));
    Dialogs::message(this,
                     tr("无法保存图片 %1：%2").arg(QDir::toNativeSeparators(fileName), error));
}

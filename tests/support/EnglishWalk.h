// What an English interface must not show: a Chinese character left in a
// visible text, or a text its control cuts off. One walk over a window, for
// every test of the translated windows.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QWidget>

namespace englishwalk {

// CJK punctuation, ideographs and full-width forms.
inline bool hasChinese(const QString& text) {
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return chinese.match(text).hasMatch();
}

// A button's text as drawn: "&" marks the shortcut, "&&" is one "&".
inline QString withoutMnemonic(QString text) {
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The widest line of `text`.
inline int textWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline QString nameOf(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    const QWidget* named = w->parentWidget();
    while (named && named->objectName().isEmpty()) named = named->parentWidget();
    return QStringLiteral("%1 in %2")
        .arg(QLatin1String(w->metaObject()->className()),
             named ? named->objectName() : QStringLiteral("?"));
}

// The pixels a label's, button's or group title's text needs beyond what it
// has (for a word-wrapped label, in height); 0 when it fits.
inline int missingRoom(const QWidget* w) {
    const QStyle* style = w->style();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty()) return 0;
        const QString text =
            Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText
                ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                : label->text();
        // A negative indent is half an "x" in a framed label, none in a plain one.
        const int indent = label->indent() >= 0 ? label->indent()
                           : label->frameWidth() > 0
                               ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                               : 0;
        const int room = label->contentsRect().width() - 2 * label->margin() - indent;
        if (label->wordWrap()) {
            // Wrapped: it must have the height its width needs.
            return qMax(0, label->heightForWidth(label->width()) - label->height());
        }
        return qMax(0, textWidth(label->fontMetrics(), text) - room);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = withoutMnemonic(button->text());
        if (text.isEmpty()) return 0;
        int needed = textWidth(button->fontMetrics(), text);
        if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
        if (qobject_cast<const QCheckBox*>(w))
            needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        else if (qobject_cast<const QRadioButton*>(w))
            needed += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        else if (const auto* tool = qobject_cast<const QToolButton*>(w);
                 tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return 0;
        else
            needed += style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        return qMax(0, needed - button->width());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        if (group->title().isEmpty()) return 0;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (group->isFlat()) option.features |= QStyleOptionFrame::Flat;
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        return qMax(0, title.right() - group->rect().right());
    }
    return 0;
}

} // namespace englishwalk

// Every problem of `top` and the widgets shown in it, one line each:
// "objectName: text — why". Chinese is looked for in the window title, tool
// tips, labels, buttons, group titles, place-holder texts, combo items,
// table headers and tab texts; cut-off texts in labels, buttons and group
// titles.
inline QStringList untranslatedOrClipped(const QWidget* top) {
    using namespace englishwalk;
    QStringList problems;
    QList<const QWidget*> widgets{top};
    for (const QWidget* w : top->findChildren<QWidget*>()) widgets.append(w);
    for (const QWidget* w : widgets) {
        // Windows of their own are walked on their own.
        if (w != top && (w->window() != top->window() || !w->isVisibleTo(top))) continue;
        const QString name = nameOf(w);
        const auto chinese = [&](const QString& text, const QString& what) {
            if (hasChinese(text))
                problems << QStringLiteral("%1: %2 — Chinese %3").arg(name, text, what);
        };
        if (w->isWindow()) chinese(w->windowTitle(), QStringLiteral("window title"));
        chinese(w->toolTip(), QStringLiteral("tool tip"));
        if (const auto* label = qobject_cast<const QLabel*>(w))
            chinese(label->text(), QStringLiteral("label"));
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            chinese(button->text(), QStringLiteral("button text"));
        if (const auto* group = qobject_cast<const QGroupBox*>(w))
            chinese(group->title(), QStringLiteral("group title"));
        if (const auto* box = qobject_cast<const QLineEdit*>(w))
            chinese(box->placeholderText(), QStringLiteral("place-holder text"));
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                chinese(combo->itemText(i), QStringLiteral("combo item"));
        if (const auto* header = qobject_cast<const QHeaderView*>(w); header && header->model()) {
            const QAbstractItemModel* m = header->model();
            const int n =
                header->orientation() == Qt::Horizontal ? m->columnCount() : m->rowCount();
            for (int i = 0; i < n; ++i) {
                if (header->isSectionHidden(i)) continue;
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                    chinese(m->headerData(i, header->orientation(), role).toString(),
                            QStringLiteral("header"));
            }
        }
        if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                chinese(tabs->tabText(i), QStringLiteral("tab text"));
                chinese(tabs->tabToolTip(i), QStringLiteral("tab tool tip"));
            }
        if (const int missing = missingRoom(w)) {
            const QString text =
                qobject_cast<const QGroupBox*>(w) ? static_cast<const QGroupBox*>(w)->title()
                : qobject_cast<const QLabel*>(w)  ? static_cast<const QLabel*>(w)->text()
                                                  : static_cast<const QAbstractButton*>(w)->text();
            const bool wrapped =
                qobject_cast<const QLabel*>(w) && static_cast<const QLabel*>(w)->wordWrap();
            problems << QStringLiteral("%1: %2 — clipped, %3 px too %4")
                            .arg(name, text, QString::number(missing),
                                 wrapped ? QStringLiteral("low") : QStringLiteral("narrow"));
        }
    }
    return problems;
}

// What an interface in English must not show: Chinese left untranslated, or
// a text its control cuts off. Walks every visible widget of a window.
//
// Chinese: CJK punctuation, ideographs and full-width forms in any text a
// widget shows (labels, buttons, group titles, list entries, tab captions,
// table headers and cells, what the program wrote into a text area, place
// holders, tool tips and the window title). Left out is data, not
// interface: the contents of input boxes (what the operator typed, numbers,
// serial numbers, hex) and the language names of `cboLanguage`.
//
// Cut off: a label, button or group title whose text, with the style's
// margins, is wider than the control (a word-wrapped label: taller than
// it), reaches out of its parent, or runs under a control beside it by
// more than a pixel (a label may leave gaps of spaces for boxes set into
// it, as the design's "将地址      改为" does); a list entry wider than its
// list; a tab caption wider than its tab; a table header wider than its
// column.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

namespace englishwalk {

inline bool hasChinese(const QString& text) {
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return chinese.match(text).hasMatch();
}

// "Frame12/Label2(7)": the control and the nearest named widget it is in
// (Qt's own inner widgets left out).
inline QString nameOf(const QWidget* w, const QWidget* top) {
    const auto named = [](const QWidget* p) {
        return !p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"));
    };
    QString name = named(w) ? w->objectName() : QString::fromLatin1(w->metaObject()->className());
    for (const QWidget* p = w == top ? nullptr : w->parentWidget(); p; p = p->parentWidget()) {
        if (named(p)) return p->objectName() + QLatin1Char('/') + name;
        if (p == top) break;
    }
    return name;
}

inline QString plain(const QLabel* l) {
    const QString text = l->text();
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

inline QString withoutMnemonic(QString text) {
    text.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString());
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Where a control's text is drawn, in its parent's coordinates: one
// rectangle a stretch of text between gaps of two or more spaces.
inline QList<QRect> textPieces(const QWidget* w) {
    QList<QRect> pieces;
    const QFontMetrics fm = w->fontMetrics();
    const QRect g = w->geometry();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QRect c = label->contentsRect().translated(g.topLeft());
        if (label->wordWrap()) return {c};
        const QStringList lines = plain(label).split(QLatin1Char('\n'));
        const int height = fm.height() * int(lines.size());
        const Qt::Alignment a = label->alignment();
        const int top = a & Qt::AlignTop      ? c.top()
                        : a & Qt::AlignBottom ? c.bottom() + 1 - height
                                              : c.top() + (c.height() - height) / 2;
        // Two spaces or more, or typographic spaces (en, em: their widths
        // depend on no font).
        static const QRegularExpression gap(QStringLiteral(
            "\\s{2,}|[\\x{2000}-\\x{200A}\\x{3000}][\\s\\x{2000}-\\x{200A}\\x{3000}]*"));
        for (const QString& line : lines) {
            const int width = fm.horizontalAdvance(line);
            const int left = a & Qt::AlignRight     ? c.right() + 1 - width
                             : a & Qt::AlignHCenter ? c.left() + (c.width() - width) / 2
                                                    : c.left();
            qsizetype from = 0;
            auto match = gap.globalMatch(line);
            const auto add = [&](qsizetype to) {
                const QString piece = line.mid(from, to - from);
                if (piece.trimmed().isEmpty()) return;
                pieces << QRect(left + fm.horizontalAdvance(line.left(from)), top,
                                fm.horizontalAdvance(piece), height);
            };
            while (match.hasNext()) {
                const QRegularExpressionMatch m = match.next();
                add(m.capturedStart());
                from = m.capturedEnd();
            }
            add(line.size());
        }
        return pieces;
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        // The indicator and the text, from the left.
        const QSize hint = w->sizeHint();
        const int height = qMin(hint.height(), g.height());
        return {QRect(g.left(), g.top() + (g.height() - height) / 2, qMin(hint.width(), g.width()),
                      height)};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        // Centred on the button's face.
        const int width = qMin(fm.horizontalAdvance(withoutMnemonic(button->text())), g.width());
        const int height = qMin(fm.height(), g.height());
        return {QRect(g.left() + (g.width() - width) / 2, g.top() + (g.height() - height) / 2,
                      width, height)};
    }
    return {g};
}

// Why a control's text does not fit it, or empty.
inline QString cutOff(const QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    const QStyle* style = w->style();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty()) return {};
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            return needed > label->height() ? QStringLiteral("needs %1 px of height, has %2")
                                                  .arg(needed)
                                                  .arg(w->height())
                                            : QString();
        }
        int needed = label->sizeHint().width();
        if (plain(label) == label->text()) {
            // Plain text: its advance, as it is laid out, and the margins.
            int text = 0;
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                text = qMax(text, fm.horizontalAdvance(line));
            needed = text + label->width() - label->contentsRect().width() + 2 * label->margin() +
                     qMax(0, label->indent());
        }
        return needed > label->width()
                   ? QStringLiteral("needs %1 px, has %2").arg(needed).arg(w->width())
                   : QString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return {};
        int needed = 0;
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            needed = button->sizeHint().width();
        } else {
            // The style's margins only: its least button width is no part
            // of whether the text fits.
            QStyleOptionButton opt;
            opt.initFrom(button);
            needed = fm.horizontalAdvance(withoutMnemonic(button->text())) +
                     style->pixelMetric(QStyle::PM_ButtonMargin, &opt, w) +
                     2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, w);
            if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
        }
        return needed > button->width()
                   ? QStringLiteral("needs %1 px, has %2").arg(needed).arg(w->width())
                   : QString();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (box->title().isEmpty()) return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.lineWidth = 1;
        opt.textAlignment = box->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        opt.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        // As much room right of the title as left of it.
        const int needed = title.left() + title.width() + qMax(0, title.left());
        return needed > box->width()
                   ? QStringLiteral("title needs %1 px, has %2").arg(needed).arg(w->width())
                   : QString();
    }
    return {};
}

// The text of `w` that runs out of its parent or under a control beside it.
inline QString covered(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow()) return {};
    const QList<QRect> pieces = textPieces(w);
    for (const QRect& piece : pieces) {
        if (!parent->rect().contains(piece))
            return QStringLiteral("reaches out of %1")
                .arg(parent->objectName().isEmpty()
                         ? QString::fromLatin1(parent->metaObject()->className())
                         : parent->objectName());
        for (const QObject* o : parent->children()) {
            const auto* other = qobject_cast<const QWidget*>(o);
            if (!other || other == w || other->isWindow() || !other->isVisible()) continue;
            // A pixel is rounding: a text's advance includes the bearing
            // after its last stroke, and twips do not fall on pixels.
            const QRect both = piece.intersected(other->geometry());
            if (both.width() > 1 && both.height() > 1)
                return QStringLiteral("runs under %1")
                    .arg(other->objectName().isEmpty()
                             ? QString::fromLatin1(other->metaObject()->className())
                             : other->objectName());
        }
    }
    return {};
}

} // namespace englishwalk

namespace englishwalk {

// One line for each finding below `top` (the window included), naming the
// control: a text cut off, and with `lookForChinese` Chinese left in.
inline QStringList walkFindings(const QWidget* top, bool lookForChinese) {
    QStringList findings;
    const auto chinese = [&](const QWidget* w, const QString& what, const QString& text) {
        if (lookForChinese && hasChinese(text))
            findings << QStringLiteral("%1: %2 untranslated: \"%3\"")
                            .arg(nameOf(w, top), what, text.left(200));
    };
    const auto clipped = [&](const QWidget* w, const QString& text, const QString& why) {
        if (!why.isEmpty())
            findings << QStringLiteral("%1: \"%2\" clipped: %3").arg(nameOf(w, top), text, why);
    };

    if (top->isVisible()) chinese(top, QStringLiteral("window title"), top->windowTitle());
    QList<const QWidget*> widgets{top};
    for (const QWidget* w : top->findChildren<QWidget*>()) widgets << w;
    for (const QWidget* w : std::as_const(widgets)) {
        if (!w->isVisible()) continue;
        if (w != top && w->isWindow()) {
            chinese(w, QStringLiteral("window title"), w->windowTitle());
        }
        chinese(w, QStringLiteral("tool tip"), w->toolTip());
        const QFontMetrics fm = w->fontMetrics();

        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            chinese(w, QStringLiteral("text"), plain(label));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            chinese(w, QStringLiteral("text"), button->text());
        } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            chinese(w, QStringLiteral("title"), box->title());
        }
        if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
            qobject_cast<const QGroupBox*>(w)) {
            const QString text = qobject_cast<const QLabel*>(w)
                                     ? plain(static_cast<const QLabel*>(w))
                                 : qobject_cast<const QGroupBox*>(w)
                                     ? static_cast<const QGroupBox*>(w)->title()
                                     : static_cast<const QAbstractButton*>(w)->text();
            if (!text.isEmpty()) {
                const QString why = cutOff(w);
                clipped(w, text,
                        why.isEmpty() && !qobject_cast<const QGroupBox*>(w) ? covered(w) : why);
            }
        }

        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            // Its text is what was typed or read: data.
            chinese(w, QStringLiteral("place holder"), edit->placeholderText());
        } else if (const auto* text = qobject_cast<const QPlainTextEdit*>(w)) {
            chinese(w, QStringLiteral("text"), text->toPlainText());
        } else if (const auto* rich = qobject_cast<const QTextEdit*>(w)) {
            chinese(w, QStringLiteral("text"), rich->toPlainText());
        } else if (const auto* bar = qobject_cast<const QProgressBar*>(w)) {
            if (bar->isTextVisible()) chinese(w, QStringLiteral("text"), bar->text());
        }

        if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            const bool names = combo->objectName() == QLatin1String("cboLanguage");
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.editable = combo->isEditable();
            opt.frame = combo->hasFrame();
            for (int i = 0; i < combo->count(); ++i) {
                const QString item = combo->itemText(i);
                if (!names) chinese(w, QStringLiteral("entry %1").arg(i + 1), item);
                chinese(w, QStringLiteral("tool tip of entry %1").arg(i + 1),
                        combo->itemData(i, Qt::ToolTipRole).toString());
                int textWidth = fm.horizontalAdvance(item);
                if (!combo->itemIcon(i).isNull()) textWidth += combo->iconSize().width() + 4;
                const int needed = combo->style()
                                       ->sizeFromContents(QStyle::CT_ComboBox, &opt,
                                                          QSize(textWidth, fm.height()), combo)
                                       .width();
                if (needed > combo->width())
                    clipped(w, item,
                            QStringLiteral("needs %1 px, has %2").arg(needed).arg(combo->width()));
            }
        }

        if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
            QStyleOptionTab opt;
            opt.initFrom(tabs);
            const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, tabs);
            for (int i = 0; i < tabs->count(); ++i) {
                const QString caption = tabs->tabText(i);
                chinese(w, QStringLiteral("tab %1").arg(i + 1), caption);
                chinese(w, QStringLiteral("tool tip of tab %1").arg(i + 1), tabs->tabToolTip(i));
                const int needed = fm.horizontalAdvance(withoutMnemonic(caption)) + space;
                if (needed > tabs->tabRect(i).width())
                    clipped(w, caption,
                            QStringLiteral("needs %1 px, has %2")
                                .arg(needed)
                                .arg(tabs->tabRect(i).width()));
            }
        }

        if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
            const QAbstractItemModel* model = header->model();
            QStyleOptionHeader opt;
            opt.initFrom(header);
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, header);
            for (int s = 0; model && s < header->count(); ++s) {
                if (header->isSectionHidden(s)) continue;
                const QString text =
                    model->headerData(s, header->orientation(), Qt::DisplayRole).toString();
                chinese(w, QStringLiteral("header %1").arg(s + 1), text);
                const int needed = fm.horizontalAdvance(text) + 2 * margin;
                const int has = header->orientation() == Qt::Horizontal ? header->sectionSize(s)
                                                                        : header->width();
                if (!text.isEmpty() && needed > has)
                    clipped(w, text, QStringLiteral("needs %1 px, has %2").arg(needed).arg(has));
            }
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            // What the program shows in its rows: every cell of the rows in
            // view and above them, tool tips too.
            const QAbstractItemModel* model = view->model();
            const int rows = model ? qMin(model->rowCount(view->rootIndex()), 1000) : 0;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                    const QModelIndex i = model->index(r, c, view->rootIndex());
                    chinese(w, QStringLiteral("row %1 column %2").arg(r + 1).arg(c + 1),
                            i.data(Qt::DisplayRole).toString());
                    chinese(w, QStringLiteral("tool tip of row %1 column %2").arg(r + 1).arg(c + 1),
                            i.data(Qt::ToolTipRole).toString());
                }
        }
    }
    return findings;
}

} // namespace englishwalk

// One line for each finding below `top` (the window included), naming the
// control; empty when all is English and fits.
inline QStringList untranslatedOrClipped(const QWidget* top) {
    return englishwalk::walkFindings(top, true);
}

// The same walk for the texts cut off only, in whichever language: the
// Chinese interface must show every caption whole too.
inline QStringList clippedTexts(const QWidget* top) {
    return englishwalk::walkFindings(top, false);
}

/*
 * Turns the text of input boxes into frame bytes and, at the first box that fails, tells the
 * operator which box it is and what it holds. readByte goes through readBytes, which has describe
 * find the box's name and shows the message through Dialogs. A false or empty result means the
 * operator has already been told.
 */
#include "ui/BoxRules.h"

#include "core/ShownField.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace boxes {

QString describe(const QLineEdit* box) {
    // The operator knows a box by what stands beside it, never by its
    // internal name.
    const QString own = box->property(kCaptionProperty).toString();
    if (!own.isEmpty()) return own;
    // The label standing left of a box names it for the operator.
    QString caption;
    const QWidget* parent = box->parentWidget();
    if (parent) {
        int best = -1;
        for (const QLabel* l :
             parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            // A label counts when it ends at most 2 pixels past the box's left edge and their
            // vertical centres differ by at most 10. Of several, the one reaching furthest right
            // wins: for a box at x = 100, labels ending at 60 and 95 both count and the second is
            // taken.
            const QRect r = l->geometry();
            if (r.right() <= box->x() + 2 &&
                qAbs(r.center().y() - box->geometry().center().y()) <= 10 && r.right() > best) {
                best = r.right();
                caption = l->text();
            }
        }
    }
    if (!caption.isEmpty()) return QCoreApplication::translate("BoxRules", "“%1”").arg(caption);
    // No label of its own: the panel it stands in.
    for (const QWidget* w = parent; w; w = w->parentWidget())
        if (const auto* group = qobject_cast<const QGroupBox*>(w);
            group && !group->title().isEmpty())
            return QCoreApplication::translate("BoxRules", "“%1”中的输入框").arg(group->title());
    return QCoreApplication::translate("BoxRules", "输入框");
}

bool readBytes(std::initializer_list<QLineEdit*> boxes, numtext::Rounding rounding,
               std::uint8_t* out, const std::function<void()>& beforeMessage) {
    // Values are written as they are read, so after a failure `out` already holds the bytes of the
    // boxes before the bad one.
    for (QLineEdit* box : boxes) {
        const numtext::ByteResult r = numtext::readByte(box->text().toStdString(), rounding);
        if (!r) {
            if (beforeMessage) beforeMessage();
            const QString held = shown::field(box->text());
            const QString what =
                r.error == numtext::ByteError::NotANumber
                    ? QCoreApplication::translate("BoxRules", "%1的内容“%2”不是数字，命令未发送。")
                    : QCoreApplication::translate("BoxRules",
                                                  "%1的值“%2”不在 0 到 255 之间，命令未发送。");
            Dialogs::message(box->window(), what.arg(describe(box), held), QString(),
                             QMessageBox::Ok, QMessageBox::Warning);
            return false;
        }
        *out++ = r.value;
    }
    return true;
}

std::optional<std::uint8_t> readByte(QLineEdit* box, numtext::Rounding rounding) {
    std::uint8_t value;
    if (!readBytes({box}, rounding, &value)) return std::nullopt;
    return value;
}

} // namespace boxes

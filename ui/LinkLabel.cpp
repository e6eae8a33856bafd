/*
 * A rich-text QLabel whose whole text is one anchor, with an accessibility factory that the first
 * label installs for the process. For a LinkLabel the factory returns an interface with the Link
 * role: its Name is the accessible name when set, its Value is Url(), and its press action emits
 * linkActivated, as a click does. Nothing here opens the address, so whatever connects to
 * linkActivated handles both a click and an assistive press.
 */
#include "ui/LinkLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QUrl>

#include <mutex>

namespace {

class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        const auto* label = static_cast<const LinkLabel*>(widget());
        switch (kind) {
        case QAccessible::Name:
            // An empty accessible name falls back to QAccessibleWidget's own name.
            return label->accessibleName().isEmpty() ? QAccessibleWidget::text(kind) : label->accessibleName();
        case QAccessible::Value:
            return label->Url();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            auto* label = static_cast<LinkLabel*>(widget());
            emit label->linkActivated(label->Url());
        }
    }
};

QAccessibleInterface* LinkLabelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    return nullptr;
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    static std::once_flag installed;
    // call_once installs the factory a single time, however many labels are built.
    std::call_once(installed, [] { QAccessible::installFactory(LinkLabelFactory); });
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label never opens the address itself; following it is left to linkActivated.
    setOpenExternalLinks(false);
}

void LinkLabel::SetLink(const QString& text, const QUrl& url)
{
    m_url = url.toString();
    // The address and the text are both HTML-escaped, so a quote or "<" in either stays literal
    // instead of breaking the anchor.
    setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(m_url.toHtmlEscaped(), text.toHtmlEscaped()));
}

/*
 * Builds the About box from a template in dialog units, fills its version line, and opens the home
 * page when its link is activated. The constructor sizes the box and places every control from the
 * template rectangles, measured against the template font. OnInitDialog then builds m_strVersion,
 * and DoDataExchange copies it into the version label. When the box is accepted, DoDataExchange
 * copies the label's text back before the dialog closes.
 */
#include "ui/CAboutDlg.h"

#include "ui/AppIcon.h"
#include "ui/DialogUnits.h"
#include "ui/HomePage.h"
#include "ui/VersionText.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// A control's place in dialog units: left, top, width, height.
struct ControlRect {
    int x, y, width, height;
};

// The box's client size in dialog units; it is fixed in pixels, so the user cannot resize the box.
constexpr int kWidth = 210;
constexpr int kHeight = 63;
constexpr ControlRect kIconRect{14, 14, 20, 20};
constexpr ControlRect kVersionRect{42, 14, 156, 8};
constexpr ControlRect kNoticeRect{42, 26, 114, 8};
constexpr ControlRect kOkRect{150, 42, 50, 14};
constexpr ControlRect kLinkRect{42, 42, 78, 12};

QRect ToPixels(const DialogUnits& units, const ControlRect& r)
{
    return units.ToPixels(r.x, r.y, r.width, r.height);
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    const QFont font = DialogUnits::TemplateFont(QStringLiteral("MS UI Gothic"), 9);
    setFont(font);
    const DialogUnits units(font);
    setWindowTitle(QStringLiteral("バージョン情報 Quillet"));
    setFixedSize(units.ToPixelsX(kWidth), units.ToPixelsY(kHeight));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("iconLabel"));
    icon->setGeometry(ToPixels(units, kIconRect));
    // The icon is drawn square, at the shorter side of its place, and at the window's pixel ratio,
    // so it stays sharp on a scaled screen.
    const int side = std::min(icon->width(), icon->height());
    icon->setPixmap(LoadAppIcon().pixmap(QSize(side, side), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Plain text: the version comes from the table as it stands, with no markup or mnemonics.
    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setTextFormat(Qt::PlainText);
    m_versionLabel->setGeometry(ToPixels(units, kVersionRect));

    auto* notice = new QLabel(QStringLiteral("(C) 2026 Farrowlight"), this);
    notice->setObjectName(QStringLiteral("noticeLabel"));
    notice->setTextFormat(Qt::PlainText);
    notice->setGeometry(ToPixels(units, kNoticeRect));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ok->setGeometry(ToPixels(units, kOkRect));
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);

    auto* link = new QLabel(QStringLiteral("<a href=\"home\">Farrowlight Web Page</a>"), this);
    link->setObjectName(QStringLiteral("homePageLink"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The template's left edge stays; a fallback font wider than the template's own gets the room
    // its text needs to the right, short of the OK button, instead of having the text cut off.
    QRect linkRect = ToPixels(units, kLinkRect);
    linkRect.setWidth(std::max(linkRect.width(), link->sizeHint().width()));
    link->setGeometry(linkRect);
    // The link's target is not read: any activation opens the home page.
    connect(link, &QLabel::linkActivated, this, &CAboutDlg::OnLinkClick);

    OnInitDialog();
}

// With false, copies m_strVersion into the label; with true, reads the label's text back into it.
void CAboutDlg::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate)
        m_strVersion = m_versionLabel->text();
    else
        m_versionLabel->setText(m_strVersion);
}

void CAboutDlg::OnInitDialog()
{
    DoDataExchange(false);

    const QString second;
    QString version = GetVersionText();
    // Dots become dashes before semicolons become dots, so "1.2;3" gives "1-2.3"; in the other
    // order, the new dots would become dashes as well.
    version.replace(u'.', u'-');
    version.replace(u';', u'.');
    m_strVersion = QStringLiteral("Quillet %1 %2").arg(version, second);

    // Shows the built text; accept later saves the label's text back into m_strVersion.
    DoDataExchange(false);
}

void CAboutDlg::accept()
{
    DoDataExchange(true);
    QDialog::accept();
}

void CAboutDlg::OnLinkClick()
{
    HomePage::Open();
}

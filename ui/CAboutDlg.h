#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// The About box: the program's icon, its name with the product version, a notice line, OK and a
// link to the maker's home page. Laid out in dialog units like the other windows, so it keeps its
// proportions with whatever Japanese font is installed. Run modally over the main window, which
// cannot be used while the box is open.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    void DoDataExchange(bool saveAndValidate);
    void OnInitDialog();
    void OnLinkClick();

    QLabel* m_versionLabel = nullptr;
    QString m_strVersion;
};

#pragma once

#include <QLabel>

// A label that holds one link and nothing else. Assistive technology reports it as a link (role
// Link, its name, the address as its value, "press" to follow it), where a plain QLabel reports
// static text and hides that it can be followed.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    // The link's address, as set in the label's rich text.
    void SetLink(const QString& text, const QUrl& url);
    [[nodiscard]] QString Url() const { return m_url; }

private:
    QString m_url;
};

#pragma once

#include <QMessageBox>
#include <QString>

// One message box that the program asked for during a test.
struct RecordedMessage {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QString details;
    Qt::TextFormat format = Qt::PlainText;
};

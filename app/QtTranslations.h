#pragma once

class QCoreApplication;

// Gives Qt's stock dialogs (the file dialog, the buttons of message boxes) Qt's own Japanese texts
// from its translations folder (Debian package qt6-translations-l10n), whatever the user's locale:
// the rest of the window is Japanese too. Returns whether they were found; without them Qt's texts
// stay in English and nothing else changes. The translator belongs to the application. Makes
// Japanese (Japan) the default locale either way.
bool InstallQtTranslations(QCoreApplication& application);

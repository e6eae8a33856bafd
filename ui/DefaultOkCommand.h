#pragma once

class QDialog;
class QKeyEvent;

// Enter (Return, or Enter on the keypad) as a dialog's default OK command: the dialog's run ends
// through accept(), as Esc ends it through reject(); a push button that has the focus takes Enter
// as a click instead. Call it from the dialog's keyPressEvent with the keys that no child took;
// returns whether the key was that command (and is handled), false for every other key.
bool HandleDefaultOkCommand(QDialog& dialog, QKeyEvent& event);

#pragma once

#include <array>

// The command line as the toolkit gets to see it: the program's name alone. Every argument means
// what this program says it means, so none of Qt's own options (-platform, -display, -reverse,
// -style, ...) takes effect and nothing on the command line can make Qt open a network listener.
// Qt's environment variables (QT_QPA_PLATFORM) still work.
//
// Qt keeps references to the count and the array for the application object's whole life: this
// object must outlive it (the application object derives from it, ahead of QApplication).
class QtArguments {
public:
    // argv[0] is kept as given; the program's own name stands in when the process got no arguments
    // at all, since Qt needs one.
    QtArguments(int argc, char** argv);

    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;

    [[nodiscard]] int& Count() { return m_count; }
    [[nodiscard]] char** Values() { return m_values.data(); }

private:
    int m_count = 1;
    std::array<char*, 2> m_values{};
};

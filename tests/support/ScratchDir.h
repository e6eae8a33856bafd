#pragma once

#include <QTemporaryDir>

// A temporary folder that goes away with everything in it. QTemporaryDir removes its folder through
// names as text, and a name inside that is not UTF-8 cannot be named that way: the folder stayed
// behind. This one removes the tree by its bytes first; a failure fails the running test.
class ScratchDir : public QTemporaryDir {
public:
    using QTemporaryDir::QTemporaryDir;
    ~ScratchDir();

    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

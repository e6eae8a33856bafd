#include "app/QtArguments.h"

namespace {

char kProgramName[] = "quillet";

}  // namespace

QtArguments::QtArguments(int argc, char** argv)
{
    // The array ends with a null pointer, as main()'s does.
    m_values[0] = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : kProgramName;
    m_values[1] = nullptr;
}

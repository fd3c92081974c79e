#pragma once
// Schema versions, the same numbering rule for every backend: a store holds the number of
// the last migration it ran; the program runs the ones after it at start, and refuses a
// store whose number is past its own newest.
#include <stdexcept>
#include <string>

namespace server::webapi {

inline void RefuseNewerStore(int found, int known)
{
    if (found > known)
        throw std::runtime_error("the store is at schema version " + std::to_string(found) +
                                 ", newer than this program's " + std::to_string(known) +
                                 "; run the program that made it, or a newer one");
}

}  // namespace server::webapi

#include "common/RankingPlaces.h"

#include <cstddef>

namespace common {

std::vector<int> RankingPlaces(const std::vector<int64_t>& values, int lastPlace)
{
    std::vector<int> places;
    int place = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i == 0 || values[i] != values[i - 1]) ++place;
        if (place > lastPlace) break;
        places.push_back(place);
    }
    return places;
}

}  // namespace common

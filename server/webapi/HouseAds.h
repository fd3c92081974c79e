#pragma once
// The house ads operators drop into a folder: PNG files, one of which is served at random.
#include <string>

namespace server::webapi::HouseAds {

// The bytes of a random PNG file of the folder ("" when it has none). Only plain files
// named *.png of at most 4 MiB that start with the PNG signature count.
std::string Pick(const std::string& folder);

}  // namespace server::webapi::HouseAds

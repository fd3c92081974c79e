#pragma once
// Operator commands on the web API's store (the same database the running server uses).
#include <string>
#include <vector>

#include "common/Settings.h"

namespace admin {

int RunGameMaster(const common::Settings& settings, const std::vector<std::string>& args);
int RunCampaign(const common::Settings& settings, const std::vector<std::string>& args);
int RunVersion(const common::Settings& settings, const std::vector<std::string>& args);
int RunMaintenance(const common::Settings& settings, const std::vector<std::string>& args);
int RunReports(const common::Settings& settings, const std::vector<std::string>& args);
int RunSuspects(const common::Settings& settings, const std::vector<std::string>& args);
int RunBan(const common::Settings& settings, const std::vector<std::string>& args);
int RunUnban(const common::Settings& settings, const std::vector<std::string>& args);

}  // namespace admin

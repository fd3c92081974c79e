// pomtaro-flood: attacks on a test server, with an honest client measured beside them.
#include <cstring>
#include <iostream>

#include "tools/pomtaro-flood/FloodMode.h"

namespace {

const flood::FloodMode t_modes[] = {
    {"webapi", "--target HOST:PORT [attacks] [options]   (pomtaro-flood webapi --help)", flood::RunWebApi},
    {"room", "--target HOST:PORT [attacks] [options]   (pomtaro-flood room --help)", flood::RunRoom},
    {"chat", "--target HOST:PORT [attacks] [options]   (pomtaro-flood chat --help)", flood::RunChat},
    {"cheat", "--webapi HOST:PORT --room HOST:PORT --attack A   (pomtaro-flood cheat --help)", flood::RunCheat},
};

void Usage(std::ostream& out)
{
    out << "usage: pomtaro-flood MODE ARGS...\n";
    for (const auto& m : t_modes) out << "  pomtaro-flood " << m.name << " " << m.usage << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        Usage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 2 : 0;
    }
    for (const auto& m : t_modes)
        if (!std::strcmp(argv[1], m.name)) return m.run(std::vector<std::string>(argv + 2, argv + argc));
    std::cerr << "pomtaro-flood: unknown mode " << argv[1] << "\n";
    Usage(std::cerr);
    return 2;
}

#include "common/CommandLine.h"

#include <algorithm>
#include <stdexcept>

#include "common/Settings.h"

namespace common {

CommandLine::CommandLine(std::string usage) : _usage(std::move(usage)) {}

CommandLine& CommandLine::Switch(std::string name, std::string help, bool& on)
{
    _flags.push_back({std::move(name), "", std::move(help), [&on](const std::string&) { on = true; }});
    return *this;
}

CommandLine& CommandLine::Option(std::string name, std::string value, std::string help,
                                 std::function<void(const std::string&)> read)
{
    _flags.push_back({std::move(name), std::move(value), std::move(help), std::move(read)});
    return *this;
}

CommandLine& CommandLine::Option(std::string name, std::string value, std::string help, std::string& text)
{
    return Option(std::move(name), std::move(value), std::move(help), [&text](const std::string& v) { text = v; });
}

namespace {
template <class T, class F> std::function<void(const std::string&)> NumberReader(const std::string& flag, T& to, F parse)
{
    return [flag, &to, parse](const std::string& v) {
        try {
            size_t used = 0;
            T n = parse(v, &used);
            if (used == v.size()) {
                to = n;
                return;
            }
        } catch (const std::exception&) {
        }
        throw std::invalid_argument(flag + " needs a number, not '" + v + "'");
    };
}
}  // namespace

CommandLine& CommandLine::Option(std::string name, std::string value, std::string help, int& number)
{
    auto read = NumberReader(name, number, [](const std::string& s, size_t* n) { return std::stoi(s, n); });
    return Option(std::move(name), std::move(value), std::move(help), std::move(read));
}

CommandLine& CommandLine::Option(std::string name, std::string value, std::string help, double& number)
{
    auto read = NumberReader(name, number, [](const std::string& s, size_t* n) { return std::stod(s, n); });
    return Option(std::move(name), std::move(value), std::move(help), std::move(read));
}

CommandLine& CommandLine::Heading(std::string text)
{
    _flags.push_back({"", "", std::move(text), nullptr});
    return *this;
}

CommandLine& CommandLine::ConfigFile(std::string& file)
{
    return Option("--config", "FILE", "settings (a JSON object of the keys below; POMTARO_<KEY> overrides one)", file);
}

CommandLine& CommandLine::Arguments(std::vector<std::string>& out, bool rest)
{
    _arguments = &out;
    _rest = rest;
    return *this;
}

CommandLine& CommandLine::Text(std::string text)
{
    _text.push_back(std::move(text));
    return *this;
}

CommandLine& CommandLine::ListSettings()
{
    _settings = true;
    return *this;
}

const CommandLine::Flag* CommandLine::Find(const std::string& name) const
{
    for (const Flag& f : _flags)
        if (!f.name.empty() && f.name == name) return &f;
    return nullptr;
}

void CommandLine::Parse(const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            _help = true;
            continue;
        }
        if (const Flag* f = Find(a)) {
            if (f->value.empty()) {
                f->read("");
                continue;
            }
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            f->read(args[++i]);
            continue;
        }
        if (!_arguments || a.rfind("--", 0) == 0) throw std::invalid_argument("unknown argument " + a);
        if (_rest) {
            _arguments->insert(_arguments->end(), args.begin() + static_cast<long>(i), args.end());
            return;
        }
        _arguments->push_back(a);
    }
}

std::string CommandLine::Usage() const
{
    std::string out = _usage;
    if (!out.empty() && out.back() != '\n') out += "\n";
    size_t width = 0;
    auto head = [](const Flag& f) { return f.name + (f.value.empty() ? "" : " " + f.value); };
    for (const Flag& f : _flags) width = std::max(width, head(f).size());
    for (const Flag& f : _flags) {
        if (f.name.empty()) {
            out += f.help + "\n";
            continue;
        }
        std::string h = head(f);
        out += "  " + h + std::string(width - h.size() + 2, ' ') + f.help + "\n";
    }
    for (const std::string& t : _text) out += t + (t.empty() || t.back() != '\n' ? "\n" : "");
    if (_settings) out += "\nsettings (JSON config keys; POMTARO_<KEY> overrides one):\n" + Settings::Describe();
    return out;
}

}  // namespace common

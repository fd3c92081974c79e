#pragma once
// A program's command line, declared once as a table of flags: the same table reads the
// arguments and writes the --help text, so the two never disagree.
#include <functional>
#include <string>
#include <vector>

namespace common {

class CommandLine {
public:
    // `usage` opens the help text ("usage: pomtaro [options]"); more lines may follow.
    explicit CommandLine(std::string usage);

    // A flag alone, which turns `on` on.
    CommandLine& Switch(std::string name, std::string help, bool& on);
    // A flag with a value. `read` takes the value and throws std::invalid_argument, with a
    // message that names the flag, when it cannot use it.
    CommandLine& Option(std::string name, std::string value, std::string help,
                        std::function<void(const std::string&)> read);
    // A flag whose value is kept as it is.
    CommandLine& Option(std::string name, std::string value, std::string help, std::string& text);
    // A flag whose value is a number, refused unless it is one whole.
    CommandLine& Option(std::string name, std::string value, std::string help, int& number);
    CommandLine& Option(std::string name, std::string value, std::string help, double& number);
    // A line of the help between flags, which heads the ones after it.
    CommandLine& Heading(std::string text);
    // --config FILE, the settings file every program reads.
    CommandLine& ConfigFile(std::string& file);

    // Arguments that are not flags go to `out` (without this they are refused). With
    // `rest`, the first of them ends the flags: it and everything after it go to `out`,
    // for a command that reads its own arguments.
    CommandLine& Arguments(std::vector<std::string>& out, bool rest = false);
    // Text of the help after the flags: commands, notes.
    CommandLine& Text(std::string text);
    // The help ends with every setting, its environment name, meaning and default.
    CommandLine& ListSettings();

    // Throws std::invalid_argument ("unknown argument --x", "--x needs a value", or the
    // message of a flag's reader). --help and -h are taken anywhere among the flags.
    void Parse(const std::vector<std::string>& args);
    bool HelpAsked() const { return _help; }
    std::string Usage() const;

private:
    struct Flag {
        std::string name;   // empty for a heading
        std::string value;  // empty for a switch
        std::string help;
        std::function<void(const std::string&)> read;
    };

    const Flag* Find(const std::string& name) const;

    std::string _usage;
    std::vector<Flag> _flags;
    std::vector<std::string> _text;
    std::vector<std::string>* _arguments = nullptr;
    bool _rest = false;
    bool _settings = false;
    bool _help = false;
};

}  // namespace common

// pomtaro-sounds: writes the game's synthesized sounds as WAV files so that a person can
// listen to them, and prints how long making them took.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "game/assets/SoundAssets.h"

namespace {

void Put(std::ofstream& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool WriteWav(const std::filesystem::path& path, const engine::AudioClip& clip)
{
    std::ofstream out(path, std::ios::binary);
    const auto& s = clip.Samples();
    const uint32_t data = static_cast<uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    Put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, static_cast<uint32_t>(clip.SampleRate()), 4);
    Put(out, static_cast<uint32_t>(clip.SampleRate() * 2), 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, data, 4);
    for (int16_t v : s) Put(out, static_cast<uint16_t>(v), 2);
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> dirs;
    common::CommandLine line("usage: pomtaro-sounds DIR\n"
                             "  writes every sound effect and tune of the game as a WAV file into DIR");
    line.Arguments(dirs);
    try {
        line.Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "pomtaro-sounds: " << e.what() << "\n";
        dirs.clear();
    }
    if (dirs.size() != 1 || line.HelpAsked()) {
        std::cout << line.Usage();
        return line.HelpAsked() ? 0 : 2;
    }
    const std::string arg = dirs.front();
    std::error_code ec;
    std::filesystem::create_directories(arg, ec);
    if (ec) {
        std::cerr << "pomtaro-sounds: cannot make " << arg << ": " << ec.message() << "\n";
        return 1;
    }
    auto t0 = std::chrono::steady_clock::now();
    const auto& effects = game::SoundEffectClips();
    auto t1 = std::chrono::steady_clock::now();
    const auto& music = game::MusicClips();
    auto t2 = std::chrono::steady_clock::now();
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("made %zu effects in %.1f ms and %zu tunes in %.1f ms (%.1f ms in all)\n", effects.size(), ms(t0, t1),
                music.size(), ms(t1, t2), ms(t0, t2));
    int index = 0;
    for (const auto* list : {&effects, &music}) {
        for (const auto& clip : *list) {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%02d_", index++);
            auto path = std::filesystem::path(arg) / (prefix + clip->Name() + ".wav");
            if (!WriteWav(path, *clip)) {
                std::cerr << "pomtaro-sounds: cannot write " << path << "\n";
                return 1;
            }
            std::printf("%-28s %6.2f s\n", path.filename().c_str(), clip->Length());
        }
    }
    return 0;
}

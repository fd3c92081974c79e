// Making every sound at start-up (goal: under 100 ms in all), and the cost of one effect
// request through the sound manager (goal: no allocation, well under a microsecond).
//   build/tools/bench --benchmark_filter='Synthesize|PlaySE'
#include <benchmark/benchmark.h>

#include "engine/audio/AudioBackend.h"
#include "game/assets/SoundAssets.h"
#include "game/audio/SoundManager.h"

namespace {

using namespace game;

void BM_SynthesizeEffects(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kSoundEffectCount; ++i) benchmark::DoNotOptimize(MakeSoundEffect(i));
}
BENCHMARK(BM_SynthesizeEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesizeMusic(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kMusicCount; ++i) benchmark::DoNotOptimize(MakeMusic(i));
}
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond);

// Different effects one after another, as a busy battle frame asks for them.
void BM_PlaySE(benchmark::State& state)
{
    Engine engine;
    engine.Add<NullAudioBackend>();
    auto* sound = GameObject::Create("SoundManager")->AddComponentWith<SoundManager>([](SoundManager& m) {
        m.m_AudioClipSE = SoundEffectClips();
    });
    int e = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sound->ExecPlaySE(static_cast<SoundManager::SE_Type>(e), Vector3(), 1, 0, 0));
        if (++e == kSoundEffectCount) {
            e = 0;
            engine.Step(1.0f / 30);
        }
    }
}
BENCHMARK(BM_PlaySE);

}  // namespace

#include "res/gen/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "res/gen/writers.h"

namespace {

constexpr int kRate = 22050;

struct Note {
    float start;      // seconds
    float frequency;  // Hz
    float length;     // seconds
    float decay;      // per second
};

// A soft bell: a sine with two quiet overtones, a 5 ms attack and an exponential
// decay, so notes start and stop without clicks.
std::vector<std::int16_t> render(const std::vector<Note> &notes, float total) {
    std::vector<float> mixed(static_cast<std::size_t>(total * kRate), 0.0f);
    for (const Note &n : notes) {
        auto first = static_cast<std::size_t>(n.start * kRate);
        auto count = static_cast<std::size_t>(n.length * kRate);
        for (std::size_t i = 0; i < count && first + i < mixed.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            float envelope = std::min(1.0f, t / 0.005f) * std::exp(-n.decay * t);
            float tail = std::min(1.0f, (n.length - t) / 0.01f);
            float w = 2 * std::numbers::pi_v<float> * n.frequency * t;
            mixed[first + i] +=
                envelope * tail * (std::sin(w) + 0.3f * std::sin(2 * w) + 0.12f * std::sin(3 * w));
        }
    }
    float peak = 0.0f;
    for (float v : mixed) {
        peak = std::max(peak, std::fabs(v));
    }
    std::vector<std::int16_t> samples;
    samples.reserve(mixed.size());
    for (float v : mixed) {
        samples.push_back(static_cast<std::int16_t>(std::lround(v / peak * 0.6f * 32767)));
    }
    return samples;
}

}  // namespace

bool writeSounds(const std::string &folder) {
    // A friend comes online: a rising two-note chime.
    bool ok = writeWav(folder + "/global.wav",
                       render({{0, 660, 0.3f, 9}, {0.14f, 990, 0.36f, 8}}, 0.5f), kRate);
    // A message: two quick high pings.
    ok = ok && writeWav(folder + "/msg.wav",
                        render({{0, 1320, 0.16f, 18}, {0.12f, 1320, 0.24f, 14}}, 0.36f), kRate);
    // A system message: a rising major arpeggio.
    ok =
        ok &&
        writeWav(
            folder + "/system.wav",
            render({{0, 523.25f, 0.2f, 10}, {0.12f, 659.25f, 0.2f, 10}, {0.24f, 783.99f, 0.34f, 8}},
                   0.58f),
            kRate);
    // A folder switch: a short soft tick.
    ok = ok && writeWav(folder + "/folder.wav",
                        render({{0, 1800, 0.05f, 90}, {0, 220, 0.07f, 60}}, 0.08f), kRate);
    return ok;
}

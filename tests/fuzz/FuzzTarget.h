#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One fuzz target: a function of the input bytes that runs a parser and checks what it
// gives. Built two ways:
//  - with TARVO_LIBFUZZER (the build-fuzz/ tree, clang), TARVO_FUZZ_TARGET(name) is
//    libFuzzer's entry point and a failed check aborts, so libFuzzer keeps the input;
//  - otherwise the target registers itself under its name, and the ordinary test suite
//    replays every input of its seed corpus; a failed check is then a test failure.
namespace Fuzz {

using TargetFunction = std::function<void(const uint8_t* data, size_t size)>;

// Registers a target for the corpus replay (used by TARVO_FUZZ_TARGET).
struct Registration
{
    Registration(const char* name, TargetFunction function);
};

// Names and functions of the registered targets.
struct RegisteredTarget
{
    std::string name;
    TargetFunction function;
};
const std::vector<RegisteredTarget>& registeredTargets();

// A wrong result: reported with the target's words, then the input counts as a finding.
[[noreturn]] void fail(const std::string& what);
inline void check(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}
// Same, with a text that shows what was seen.
inline void check(bool ok, const char* what, const QString& seen)
{
    if (!ok)
        fail(std::string(what) + ": " + seen.toStdString());
}

// An optional sign and decimal digits, nothing else: what the checks expect of a text that
// a parser takes as an integer.
inline bool isPlainInteger(QStringView text)
{
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Reads the input as a sequence of small choices and pieces. Past the end every read
// gives zeros or empty pieces, so any input is a complete program.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }
    size_t remaining() const { return m_size - m_pos; }

    uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }
    uint16_t u16()
    {
        const uint16_t high = byte();
        return uint16_t((high << 8) | byte());
    }
    uint32_t u32()
    {
        const uint32_t high = u16();
        return (high << 16) | u16();
    }
    bool flag() { return (byte() & 1) != 0; }
    // A number in [0, count).
    size_t choose(size_t count) { return count == 0 ? 0 : byte() % count; }

    // Up to maxLength bytes, the length taken from the input first.
    QByteArray bytes(size_t maxLength);
    // Everything left.
    QByteArray rest();
    // A text of up to maxLength bytes as UTF-8, and the rest of the input as UTF-8.
    QString text(size_t maxLength) { return QString::fromUtf8(bytes(maxLength)); }
    QString restText() { return QString::fromUtf8(rest()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace Fuzz

#ifdef TARVO_LIBFUZZER
#define TARVO_FUZZ_TARGET(name)                                                                    \
    static void name##FuzzTarget(const uint8_t* data, size_t size);                                \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                        \
    {                                                                                              \
        name##FuzzTarget(data, size);                                                              \
        return 0;                                                                                  \
    }                                                                                              \
    static void name##FuzzTarget(const uint8_t* data, size_t size)
#else
#define TARVO_FUZZ_TARGET(name)                                                                    \
    static void name##FuzzTarget(const uint8_t* data, size_t size);                                \
    static const Fuzz::Registration name##FuzzRegistration(#name, &name##FuzzTarget);              \
    static void name##FuzzTarget(const uint8_t* data, size_t size)
#endif

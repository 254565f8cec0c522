/*
 * Keeps the targets registered for corpus replay and reports failed checks: with TARVO_LIBFUZZER a
 * failure prints a marked line and aborts, so libFuzzer keeps the input; otherwise it throws,
 * failing the test. Input's pieces take their length from the input and stop at its end.
 */
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Fuzz {

namespace {
std::vector<RegisteredTarget>& targets()
{
    static std::vector<RegisteredTarget> list;
    return list;
}
} // namespace

Registration::Registration(const char* name, TargetFunction function)
{
    targets().push_back({name, std::move(function)});
}

const std::vector<RegisteredTarget>& registeredTargets()
{
    return targets();
}

void fail(const std::string& what)
{
#ifdef TARVO_LIBFUZZER
    std::fprintf(stderr, "==fuzz check failed== %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
#else
    throw std::runtime_error(what);
#endif
}

QByteArray Input::bytes(size_t maxLength)
{
    // The length comes from the next two bytes, modulo maxLength + 1. For example, maxLength 10
    // and bytes 0x01 0x03 give 259 % 11 = 6, which is then cut to what remains.
    const size_t wanted = maxLength == 0 ? 0 : size_t(u16()) % (maxLength + 1);
    const size_t length = std::min(wanted, remaining());
    QByteArray piece(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(length));
    m_pos += length;
    return piece;
}

QByteArray Input::rest()
{
    QByteArray piece(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(remaining()));
    m_pos = m_size;
    return piece;
}

} // namespace Fuzz

// Replays every input of every fuzz target's seed corpus, findings included: a parser that
// crashes or gives a wrong result on one of them fails here, in the ordinary build.
#include "fuzz/FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Parameterised by fuzz target name, with an empty fixture.
class CorpusReplay : public ::testing::TestWithParam<std::string>
{
};

TEST_P(CorpusReplay, EveryInputPassesItsTarget)
{
    const std::string& name = GetParam();
    const Fuzz::RegisteredTarget* target = nullptr;
    // If two targets share a name, the last one wins. A missing name fails the assertion below.
    for (const Fuzz::RegisteredTarget& t : Fuzz::registeredTargets())
        if (t.name == name)
            target = &t;
    ASSERT_NE(target, nullptr);

    const QDir folder(QStringLiteral(TARVO_FUZZ_CORPUS_DIR "/") + QString::fromStdString(name));
    // Inputs are sorted by file name, so they replay in a stable order.
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no seed corpus in " << folder.path().toStdString();
    for (const QString& file : files) {
        QFile input(folder.filePath(file));
        ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = input.readAll();
        // Only std::exception is caught, and it is reported per input so that later inputs still
        // run. A crash ends the whole test binary.
        try {
            target->function(reinterpret_cast<const uint8_t*>(bytes.constData()),
                             size_t(bytes.size()));
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << " input " << file.toStdString() << ": " << e.what();
        }
    }
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const Fuzz::RegisteredTarget& t : Fuzz::registeredTargets())
        names.push_back(t.name);
    return names;
}

// The target name becomes the test name suffix, so it must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(targetNames()),
                         [](const auto& info) { return info.param; });

} // namespace

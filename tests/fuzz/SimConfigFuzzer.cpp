// The simulated device's configuration-file reader, as the device restores a configuration
// file the module sends it. Besides crashes, the target checks that a configuration the
// device writes is taken whole when restored and gives the same configuration.
#include "fuzz/FuzzTarget.h"
#include "sim/DeviceModel.h"

#include <string>

namespace {

const char kProfiles[] = {'A', 'B', 'C', 'D'};

DeviceModel checkpointedDevice(char profile)
{
    DeviceModel::Options o;
    o.profile = profile;
    DeviceModel device(o);
    device.setCheckpoint();
    return device;
}

// A device as it leaves the factory, one per profile for the whole run: building its objects
// is what costs, and so would a copy per input. Each input runs from a checkpoint of the
// fresh device, and the device rolls back to it after the input, however the input ends.
class FreshDevice
{
public:
    explicit FreshDevice(char profile)
    {
        static DeviceModel devices[] = {checkpointedDevice('A'), checkpointedDevice('B'),
                                        checkpointedDevice('C'), checkpointedDevice('D')};
        m_model = &devices[profile - 'A'];
    }
    ~FreshDevice() { m_model->rollBack(); }
    FreshDevice(const FreshDevice&) = delete;
    FreshDevice& operator=(const FreshDevice&) = delete;

    DeviceModel& model() { return *m_model; }

private:
    DeviceModel* m_model;
};

std::string asText(const QByteArray& bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string shown(const std::string& text)
{
    return text.substr(0, 2000);
}

// Restoring the text; with roundTrip, also what the device then writes (which costs a
// restore of every setting, so only some inputs ask for it).
void configuration(char profile, bool roundTrip, const std::string& text)
{
    FreshDevice device(profile);
    DeviceModel& model = device.model();
    model.applyConfiguration(text);
    if (!roundTrip)
        return;
    const std::string written = model.configurationText();
    // The texts for the report are made only when a check fails.
    if (model.applyConfiguration(written) <= 0)
        Fuzz::fail("a written configuration is not taken: " + shown(written));
    if (model.configurationText() != written)
        Fuzz::fail("a configuration restored on the device that wrote it differs: " +
                   shown(written));
}

} // namespace

TARVO_FUZZ_TARGET(sim_config)
{
    Fuzz::Input in(data, size);
    const char profile = kProfiles[in.choose(std::size(kProfiles))];
    // A round trip writes and restores every setting, many times what the input itself
    // costs, so one input in 32 makes it. Chosen by a hash of the whole input rather than by
    // a byte of it: a byte would let the fuzzer keep mostly inputs that make the round trip
    // (they reach more code), and it would run nearly every time.
    quint32 hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    const bool roundTrip = hash % 32 == 0;
    configuration(profile, roundTrip, asText(in.rest()));
}

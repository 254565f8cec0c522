#pragma once

#include "MibObjects.h"
#include "TrafficModel.h"
#include "Value.h"

#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using OidArcs = std::vector<unsigned long>;

// One wire instance of an object. Alias instances share the storage key of their
// canonical instance.
struct Cell
{
    const ObjectDef* def = nullptr;
    std::string key; // name.canonical-instance: where the value is stored
    OidArcs oid;     // full wire OID
    OidArcs instance;
    bool alias = false;
    size_t slot = 0; // its place among the device's cells in OID order
};

// Outcome of checking a value for a set, independent of the SNMP version.
enum class SetError
{
    None,
    WrongType,
    WrongLength,
    WrongValue,
    NotWritable,
    NoCreation,
    Inconsistent,
    CommitFailed,
    ResourceUnavailable,
    General
};

// A file the device fetched by TFTP or wrote to flash.
struct StoredFile
{
    std::string name;
    std::string data; // kept only up to kKeptFileBytes
    long size = -1;   // -1: none
    std::string md5;
    std::string version; // from the image's version line; empty without one
};

// The first line of a firmware image that names the version it installs:
// "Tarvo-600 firmware VERSION" ended by a line feed (a carriage return before it is
// dropped); VERSION is 1 to 32 printable characters without blanks. Empty when the data
// does not start with such a line.
std::string firmwareVersionLine(const std::string& data);

// The simulated device's data: every object's value, the tables the device fills, the
// log and the files it fetched. Knows nothing of SNMP or TFTP.
class DeviceModel
{
public:
    struct Options
    {
        char profile = 'A';
        std::vector<std::pair<std::string, std::string>> overrides; // name[.instance], value
        std::set<std::string> absent;
        bool strictSuperMode = false;
        // Moving statistics and stations; without, the counters and stations stay as the
        // object table gives them.
        std::optional<TrafficModel::Options> traffic;
    };

    static constexpr size_t kKeptFileBytes = 256 * 1024;

    explicit DeviceModel(Options options);

    // Applies the command-line overrides (only those of read-only objects, the unit's
    // own properties, when readOnlyOnly); returns an error text for a bad one.
    std::string applyOverrides(bool readOnlyOnly = false);

    // State file (the same "key = value" text as dumpState()).
    bool load(const std::string& path, std::string* error);
    bool save(const std::string& path, std::string* error) const;
    std::string stateText() const;

    // Wire access
    const Cell* find(const OidArcs& oid) const;
    const Cell* next(const OidArcs& oid) const;    // first instance after oid
    bool isObjectPrefix(const OidArcs& oid) const; // oid names an object without a valid instance
    Value read(const Cell& cell) const;
    SetError check(const Cell& cell, const Value& value) const;
    void write(const Cell& cell, const Value& value);
    Value stored(const std::string& key) const;
    void restore(const std::string& key, const Value& value);

    // From setCheckpoint() on, the model notes the value each restore() replaces (and so each
    // write() and applyConfiguration()), and keeps the log; rollBack() puts those values and
    // the log back, and notes again from there. For a caller that applies many configurations
    // to one device and starts each from the same settings, without copying the device.
    void setCheckpoint();
    void rollBack();

    // Device actions
    void factoryReset();
    void runSiteSurvey();
    void collectClients();
    void clearLog();
    void addLog(const std::string& type, const std::string& message);
    std::string logFileText() const;
    std::string configurationText() const;
    // Applies a configuration file; returns the number of settings taken, -1 when the
    // text is not a configuration file.
    int applyConfiguration(const std::string& text);
    int countConfigurationEntries(const std::string& text) const;
    void restartUptime();
    long uptimeTicks() const;
    // The firmware version the device reports: the profile's until an image that names its
    // version was flashed and the device restarted.
    void setRunningVersion(const std::string& version);
    const std::string& runningVersion() const { return m_runningVersion; }
    // Seconds since the device (re)started.
    double upSeconds() const;

    StoredFile& fetchedFile() { return m_fetched; }
    StoredFile& firmware() { return m_firmware; }
    const StoredFile& fetchedFile() const { return m_fetched; }
    long number(const std::string& key) const { return stored(key).number; }
    std::string text(const std::string& key) const { return stored(key).octets; }
    char profile() const { return m_options.profile; }

    static std::string md5Hex(const std::string& data);

private:
    // The checks of the object itself, without those of a twin setting.
    SetError checkOwn(const Cell& cell, const Value& value) const;
    void buildCells();
    void setFactoryValues();
    bool persists(const ObjectDef& def) const;
    bool parseStateLine(const std::string& line);
    // Stores a value, noting the one it replaces for rollBack() when a checkpoint is set.
    void setValue(const std::string& key, const Value& value);
    // Calls take (when set) for each "key = value" line of a configuration text that names
    // a writable object with a value it accepts, in order, up to most of them; returns how
    // many there were.
    int forEachConfigurationEntry(const std::string& text,
                                  const std::function<void(const Cell&, const Value&)>& take,
                                  int most = std::numeric_limits<int>::max()) const;
    const ObjectDef* objectByName(const std::string& name) const;

    Options m_options;
    std::map<OidArcs, Cell> m_cells;
    // Each cell by its exact OID with the cell after it (nullptr for the last): gets and walk
    // steps name existing cells, and are answered without a search of the tree. Made when
    // first needed; a copy or an assignment of the model starts without one, since it points
    // into the cells of the model it was made for.
    struct ArcsHash
    {
        size_t operator()(const OidArcs& arcs) const
        {
            size_t hash = 1469598103934665603ull;
            for (const unsigned long arc : arcs)
                hash = (hash ^ arc) * 1099511628211ull;
            return hash;
        }
    };
    using CellAndNext = std::pair<const Cell*, const Cell*>;
    struct CellIndex
    {
        std::unordered_map<OidArcs, CellAndNext, ArcsHash> cells;
        // By slot: the cell, and where its value is kept (nullptr until looked up, or when
        // there is none). A walk asks for the cell after the one it had last: the slot
        // next() answered last is checked before the table.
        std::vector<const Cell*> ordered;
        std::vector<const Value*> values;
        size_t lastNext = 0; // slot + 1 of the cell next() answered last, 0 for none
        bool built = false;
        CellIndex() = default;
        CellIndex(const CellIndex&) {}
        CellIndex& operator=(const CellIndex&)
        {
            cells.clear();
            ordered.clear();
            values.clear();
            lastNext = 0;
            built = false;
            return *this;
        }
    };
    mutable CellIndex m_cellIndex;
    void buildIndex() const;
    const CellAndNext* indexed(const OidArcs& oid) const;
    // The stored value of a cell (nullptr: none), found by key once and then kept.
    const Value* storedValue(const Cell& cell) const;
    // Values were removed: the kept places may be gone.
    void valuesRemoved() { m_cellIndex.values.assign(m_cellIndex.values.size(), nullptr); }
    // Hashes keys given as std::string or std::string_view alike.
    struct KeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    // The cells a configuration file may set (writable, not an alias), by key.
    std::unordered_map<std::string, Cell, KeyHash, std::equal_to<>> m_settings;
    std::set<OidArcs> m_objectOids;
    // Every value by key; looked up for each cell a request names.
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> m_values;
    std::map<std::string, int> m_rows; // rows of the tables the device fills (T1, T8)
    std::vector<std::string> m_log;
    StoredFile m_fetched;
    StoredFile m_firmware;
    long m_surveyCount = 0;
    std::string m_runningVersion;
    std::chrono::steady_clock::time_point m_bootTime;
    std::optional<TrafficModel> m_traffic;
    // Since the checkpoint: each value a restore replaced (none for a key that was not there),
    // in order, and the log.
    std::optional<std::vector<std::pair<std::string, std::optional<Value>>>> m_checkpointChanges;
    std::vector<std::string> m_checkpointLog;
};

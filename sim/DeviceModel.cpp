/*
 * Holds the simulated device's MIB values in one map keyed "name.instance", builds from the object
 * definitions an OID-ordered map of cells that answer gets, walks and sets, and derives computed
 * readings from stored settings. The constructor fills factory values, a seeded site survey and
 * the client table, and each of these ends by rebuilding the cells, because which cells exist
 * depends on table sizes, absent objects and one capability setting. The lookup index over the
 * cells is built lazily and reset by each rebuild. setValue records old values while a checkpoint
 * is open so rollBack can undo a failed set; configuration text and state files go out and come
 * back in through the same "key = value" lines.
 */
#include "DeviceModel.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <openssl/evp.h>
#include <random>
#include <sstream>

namespace {

// addLog drops the oldest line once this is passed, so the log never holds more than 500 lines.
constexpr size_t kMaxLogEntries = 500;

// Calls visit with each sep-separated part of s, in order, until it returns true; returns
// whether one did. Checks run this for every set and every configuration line, so it
// allocates nothing.
template <typename Visit> bool anyPart(std::string_view s, char sep, Visit visit)
{
    // The part after the last separator is visited too (find gives npos and substr takes the
    // rest), and an empty input yields one empty part. For "a;b" visit sees "a" and then "b", and
    // the result is false if neither returns true.
    while (true) {
        const auto pos = s.find(sep);
        if (visit(s.substr(0, pos)))
            return true;
        if (pos == std::string_view::npos)
            return false;
        s.remove_prefix(pos + 1);
    }
}

// Value of a rule such as "range:1..5" inside "len:1..3;range:1..5", or nullopt.
std::optional<std::string_view> rule(const ObjectDef& def, std::string_view name)
{
    std::optional<std::string_view> found;
    // A bare part equal to name counts as a flag and yields an empty view, while "name:" yields
    // the text after the colon. "rangex:1" does not match "range" because the character after the
    // name must be ':'. The first matching part wins.
    anyPart(def.rules, ';', [&](std::string_view part) {
        if (part == name)
            found = std::string_view{};
        else if (part.size() > name.size() && part.substr(0, name.size()) == name &&
                 part[name.size()] == ':')
            found = part.substr(name.size() + 1);
        return found.has_value();
    });
    return found;
}

bool parseRange(std::string_view text, long* lo, long* hi)
{
    // Splits at the first "..", so "1..5" gives lo 1 and hi 5. On failure lo and hi are left as
    // the caller set them.
    const auto dots = text.find("..");
    if (dots == std::string_view::npos)
        return false;
    const auto a = valueFromText(Syntax::Integer, text.substr(0, dots));
    const auto b = valueFromText(Syntax::Integer, text.substr(dots + 2));
    if (!a || !b)
        return false;
    *lo = a->number;
    *hi = b->number;
    return true;
}

// Row 1 of the multi-SSID table is the radio's primary SSID: its SSID and authentication are
// the same settings as the Wireless page's, stored twice and kept equal.
constexpr std::pair<std::string_view, std::string_view> kTwins[] = {
    {"adMSSIDSSID.1.1", "hSSID.1"},
    {"adMSSIDAuth.1.1", "adSecAuthentication-a.1"},
};

// The lookup works both ways, so a write to either side of a pair can be copied to the other.
std::optional<std::string> twinOf(std::string_view key)
{
    for (const auto& [a, b] : kTwins) {
        if (key == a)
            return std::string(b);
        if (key == b)
            return std::string(a);
    }
    return std::nullopt;
}

// The table row's side of a twin pair: a configuration file holds the setting once, under the
// Wireless name, so that editing that line is not undone by the row's line after it.
bool isTwinCopy(std::string_view key)
{
    // Only the first member of each pair, the table row's side, counts as the copy.
    for (const auto& twin : kTwins)
        if (key == twin.first)
            return true;
    return false;
}

OidArcs expandOid(std::string_view oid)
{
    std::string text(oid);
    // A leading 'P' is replaced by kPrivateRoot and the rest is kept. Text that does not parse
    // gives an empty OID rather than failing.
    if (text.size() >= 1 && text[0] == 'P')
        text = std::string(kPrivateRoot) + text.substr(1);
    return parseOid(text).value_or(OidArcs{});
}

// The instances of an object: (instance, alias?) pairs; the first non-alias is canonical.
std::vector<std::pair<OidArcs, bool>> expandInstances(std::string_view spec, int dynamicRows)
{
    // Accepted forms: "T..." gives rows 1..dynamicRows as one-arc instances; "a|b" gives a
    // canonical a and an alias b; a range form as below; anything else gives one parsed instance.
    std::vector<std::pair<OidArcs, bool>> out;
    if (!spec.empty() && spec[0] == 'T') {
        for (int row = 1; row <= dynamicRows; ++row)
            out.push_back({{static_cast<unsigned long>(row)}, false});
        return out;
    }
    if (const auto bar = spec.find('|'); bar != std::string_view::npos) {
        out.push_back({parseOid(spec.substr(0, bar)).value_or(OidArcs{}), false});
        out.push_back({parseOid(spec.substr(bar + 1)).value_or(OidArcs{}), true});
        return out;
    }
    if (const auto dots = spec.find(".."); dots != std::string_view::npos) {
        // "a.b..c": prefix a, rows b..c; "b..c": rows b..c
        const auto head = spec.substr(0, dots);
        const auto lastDot = head.rfind('.');
        OidArcs prefix;
        std::string_view first = head;
        if (lastDot != std::string_view::npos) {
            prefix = parseOid(head.substr(0, lastDot)).value_or(OidArcs{});
            first = head.substr(lastDot + 1);
        }
        long lo = 0, hi = 0;
        // The row bounds are put back together as "b..c" for parseRange. For example "1.1..3"
        // gives prefix {1} and instances 1.1, 1.2 and 1.3.
        parseRange(std::string(first) + ".." + std::string(spec.substr(dots + 2)), &lo, &hi);
        for (long row = lo; row <= hi; ++row) {
            OidArcs inst = prefix;
            inst.push_back(static_cast<unsigned long>(row));
            out.push_back({inst, false});
        }
        return out;
    }
    out.push_back({parseOid(spec).value_or(OidArcs{}), false});
    return out;
}

// The instances spec itself, such as "T1", is the key of the table's row count in m_rows.
std::string tableId(const ObjectDef& def)
{
    return std::string(def.instances);
}

// Local time as "YYYY/MM/DD HH:MM:SS", the timestamp that starts each log line.
std::string nowText()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

// Two lowercase digits per byte, high nibble first, so byte 0xA5 becomes "a5".
std::string toHex(const std::string& data)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (unsigned char c : data) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Odd lengths are refused. Each pair is parsed as a "0x" integer, and empty input gives an empty
// string.
std::optional<std::string> fromHex(std::string_view hex)
{
    if (hex.size() % 2)
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const auto v = valueFromText(Syntax::Integer, "0x" + std::string(hex.substr(i, 2)));
        if (!v)
            return std::nullopt;
        out += static_cast<char>(v->number);
    }
    return out;
}

} // namespace

// Yields the version only when data starts with the fixed prefix and that first line ends in '\n'.
// A trailing '\r' is dropped, and the version must then be 1 to 32 printable characters without
// spaces. For example the prefix followed by "2.1.0\r\n" gives "2.1.0". Any other input gives an
// empty string.
std::string firmwareVersionLine(const std::string& data)
{
    static const std::string kPrefix = "Tarvo-600 firmware ";
    if (data.compare(0, kPrefix.size(), kPrefix) != 0)
        return {};
    const auto end = data.find('\n', kPrefix.size());
    if (end == std::string::npos)
        return {};
    std::string version = data.substr(kPrefix.size(), end - kPrefix.size());
    if (!version.empty() && version.back() == '\r')
        version.pop_back();
    if (version.empty() || version.size() > 32)
        return {};
    for (unsigned char c : version)
        if (c <= 0x20 || c >= 0x7f)
            return {};
    return version;
}

// The order matters: the traffic model must exist before the survey (it gives the seed) and before
// collectClients, and the factory values come first so the dynamic-row seeds are written after the
// tables are sized.
DeviceModel::DeviceModel(Options options) : m_options(std::move(options))
{
    if (m_options.traffic)
        m_traffic.emplace(*m_options.traffic);
    m_bootTime = std::chrono::steady_clock::now();
    setFactoryValues();
    runSiteSurvey();
    collectClients();
    // Seeds naming an unknown object, or with text that does not parse, are skipped without an
    // error.
    for (const auto& seed : initialDynamicRows()) {
        const auto dot = seed.key.find('.');
        if (const auto* def = objectByName(std::string(seed.key.substr(0, dot))))
            if (auto v = valueFromText(def->syntax, seed.value))
                m_values[std::string(seed.key)] = *v;
    }
    // Drops the survey's log line, so a fresh device starts with just these three lines.
    m_log.clear();
    addLog("SYSACT", "System started");
    addLog("WIRELESS", "Wireless LAN ready on channel 6");
    addLog("NOTICE", "Administrator login from 192.168.0.10");
}

// A linear scan returning the first definition with that name.
const ObjectDef* DeviceModel::objectByName(const std::string& name) const
{
    for (const auto& def : mibObjects())
        if (def.name == name)
            return &def;
    return nullptr;
}

// Dynamic-table objects are skipped here; only the runSiteSurvey and collectClients calls in this
// file and the seeds fill them.
void DeviceModel::setFactoryValues()
{
    for (const auto& def : mibObjects()) {
        if (def.instances[0] == 'T')
            continue; // filled by the device's own actions
        std::string_view text = def.def;
        // The loop does not break, so the last profile entry for a name wins. Profiles 'B', 'C'
        // and 'D' pick their own column, and any other letter picks column a.
        for (const auto& pv : profileValues()) {
            if (pv.name == def.name) {
                switch (m_options.profile) {
                case 'B':
                    text = pv.b;
                    break;
                case 'C':
                    text = pv.c;
                    break;
                case 'D':
                    text = pv.d;
                    break;
                default:
                    text = pv.a;
                }
            }
        }
        // Default text that does not parse stores a zero value of the object's syntax. Alias
        // instances store nothing because their cells use the canonical key.
        const auto value = valueFromText(def.syntax, text).value_or(Value{def.syntax, 0, {}, {}});
        for (const auto& [inst, alias] : expandInstances(def.instances, 0))
            if (!alias)
                m_values[std::string(def.name) + "." + oidToText(inst)] = value;
    }
    // Factory seeds overwrite single instances after the per-object defaults, then the cells are
    // rebuilt to match.
    for (const auto& seed : factorySeeds()) {
        const auto dot = seed.key.find('.');
        if (const auto* def = objectByName(std::string(seed.key.substr(0, dot))))
            if (auto v = valueFromText(def->syntax, seed.value))
                m_values[std::string(seed.key)] = *v;
    }
    buildCells();
}

// Returns an empty string on success and an error text otherwise. A target "name" sets every
// stored instance of the object, while "name.inst" sets only that key. With readOnlyOnly, as from
// factoryReset, only overrides of read-only objects are applied.
std::string DeviceModel::applyOverrides(bool readOnlyOnly)
{
    std::vector<std::string> changed;
    for (const auto& name : m_options.absent)
        if (!objectByName(name))
            return "unknown object: " + name;
    for (const auto& [target, text] : m_options.overrides) {
        const auto dot = target.find('.');
        const std::string name = target.substr(0, dot);
        const auto* def = objectByName(name);
        if (!def)
            return "unknown object: " + name;
        if (readOnlyOnly && def->access != Access::ReadOnly)
            continue;
        auto value = valueFromText(def->syntax, text);
        if (!value)
            return "bad value for " + name + ": " + text;
        bool any = false;
        for (auto& [key, stored] : m_values) {
            // Comparing "name." keeps "hSSID" from matching keys of a longer name such as
            // "hSSIDx.1".
            if (key.compare(0, name.size() + 1, name + ".") != 0)
                continue;
            if (dot != std::string::npos && key != target)
                continue;
            stored = *value;
            any = true;
            changed.push_back(key);
        }
        if (!any)
            return "no such instance: " + target;
    }
    // A second pass through restore copies each changed value to its twin key as well.
    for (const auto& key : changed)
        restore(key, m_values[key]);
    buildCells();
    return {};
}

// Resets the index so the next lookup rebuilds it against the new cells. Any pointer taken from an
// earlier index or cell must not be used after this call.
void DeviceModel::buildCells()
{
    m_cellIndex = CellIndex();
    m_cells.clear();
    m_objectOids.clear();
    // Read from stored values before the cells are rebuilt, so a change to mssidindication.0 only
    // adds or removes its dependent objects at the next rebuild.
    const bool ssidColumn = number("mssidindication.0") == 1;
    for (const auto& def : mibObjects()) {
        if (m_options.absent.count(std::string(def.name)))
            continue;
        if (auto cap = rule(def, "needcap"); cap && *cap == "mssidindication" && !ssidColumn)
            continue;
        const OidArcs base = expandOid(def.oid);
        m_objectOids.insert(base);
        // operator[] adds a zero entry for a table not seen yet, and stateText then writes it as a
        // rows line.
        const auto rows = def.instances[0] == 'T' ? m_rows[tableId(def)] : 0;
        const auto instances = expandInstances(def.instances, rows);
        const std::string canonical =
            oidToText(instances.empty() ? OidArcs{} : instances.front().first);
        for (const auto& [inst, alias] : instances) {
            OidArcs full = base;
            full.insert(full.end(), inst.begin(), inst.end());
            // Each cell first gets the canonical instance's key, so an alias reads and writes the
            // same value. The line after replaces it with the cell's own key for non-aliases.
            m_cells[full] = Cell{&def, std::string(def.name) + "." + canonical, full, inst, alias};
            if (!alias)
                m_cells[full].key = std::string(def.name) + "." + oidToText(inst);
        }
    }
    // Slots number the cells in OID order (the map's order). The index uses them as positions in
    // its ordered list and value cache.
    size_t slot = 0;
    for (auto& [oid, cell] : m_cells)
        cell.slot = slot++;
    m_settings.clear();
    // m_settings holds copies of the canonical read-write cells, keyed by "name.instance", for
    // configuration import.
    for (const auto& [oid, cell] : m_cells)
        if (!cell.alias && cell.def->access == Access::ReadWrite)
            m_settings[cell.key] = cell;
}

// Each index entry pairs a cell with its successor in OID order (null for the last). The cells are
// also kept in slot order, and one cached value pointer per slot starts out null.
void DeviceModel::buildIndex() const
{
    if (!m_cellIndex.built) {
        m_cellIndex.cells.clear();
        m_cellIndex.cells.reserve(m_cells.size());
        m_cellIndex.ordered.clear();
        m_cellIndex.ordered.reserve(m_cells.size());
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
            const auto after = std::next(it);
            m_cellIndex.cells.emplace(
                it->first,
                CellAndNext{&it->second, after == m_cells.end() ? nullptr : &after->second});
            m_cellIndex.ordered.push_back(&it->second);
        }
        m_cellIndex.values.assign(m_cells.size(), nullptr);
        m_cellIndex.lastNext = 0;
        m_cellIndex.built = true;
    }
}

const DeviceModel::CellAndNext* DeviceModel::indexed(const OidArcs& oid) const
{
    buildIndex();
    const auto found = m_cellIndex.cells.find(oid);
    return found == m_cellIndex.cells.end() ? nullptr : &found->second;
}

const Cell* DeviceModel::find(const OidArcs& oid) const
{
    const CellAndNext* cell = indexed(oid);
    return cell ? cell->first : nullptr;
}

// A walk usually asks for the OID just returned. lastNext holds that cell's slot plus one, so a
// match answers from the ordered list without a lookup: after slot 4 is returned lastNext is 5,
// and asking its OID gives ordered[5]. An exact cell uses its stored successor, and any other OID
// falls back to upper_bound.
const Cell* DeviceModel::next(const OidArcs& oid) const
{
    const Cell* found = nullptr;
    const size_t last = m_cellIndex.built ? m_cellIndex.lastNext : 0;
    if (last > 0 && m_cellIndex.ordered[last - 1]->oid == oid) {
        found = last < m_cellIndex.ordered.size() ? m_cellIndex.ordered[last] : nullptr;
    } else if (const CellAndNext* cell = indexed(oid)) {
        found = cell->second;
    } else {
        const auto it = m_cells.upper_bound(oid);
        found = it == m_cells.end() ? nullptr : &it->second;
    }
    // Zero when nothing was found, so the next call takes the lookup path.
    m_cellIndex.lastNext = found && m_cellIndex.built ? found->slot + 1 : 0;
    return found;
}

// Caches a pointer into m_values per slot, but only for the model's own cell at that slot. A copy
// such as a settings entry shares the slot number but not the address, so it is always looked up
// by key. A missing key returns null and caches nothing.
const Value* DeviceModel::storedValue(const Cell& cell) const
{
    buildIndex();
    // Kept only for the model's own cells (a copy, such as a settings entry, is looked up).
    const bool own =
        cell.slot < m_cellIndex.ordered.size() && m_cellIndex.ordered[cell.slot] == &cell;
    if (own && m_cellIndex.values[cell.slot])
        return m_cellIndex.values[cell.slot];
    const auto it = m_values.find(cell.key);
    if (it == m_values.end())
        return nullptr;
    if (own)
        m_cellIndex.values[cell.slot] = &it->second;
    return &it->second;
}

// True when the OID is longer than a present object's base OID and starts with it, even if no cell
// has that exact OID.
bool DeviceModel::isObjectPrefix(const OidArcs& oid) const
{
    for (const auto& base : m_objectOids)
        if (oid.size() > base.size() && std::equal(base.begin(), base.end(), oid.begin()))
            return true;
    return false;
}

// A missing key reads as a default Value.
Value DeviceModel::stored(const std::string& key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? Value{} : it->second;
}

// Writes the key and, for a twin pair, the other key too, so both sides stay equal.
void DeviceModel::restore(const std::string& key, const Value& value)
{
    setValue(key, value);
    if (auto twin = twinOf(key))
        setValue(*twin, value);
}

// try_emplace creates a missing key. The old value, or nullopt for a new key, is recorded before
// it is overwritten.
void DeviceModel::setValue(const std::string& key, const Value& value)
{
    const auto [it, added] = m_values.try_emplace(key);
    // What the value was, in the order of the changes: rolled back from the last, the first
    // change of a key since the checkpoint is the one that counts.
    if (m_checkpointChanges)
        m_checkpointChanges->emplace_back(key,
                                          added ? std::nullopt : std::optional<Value>(it->second));
    it->second = value;
}

// Any earlier list of changes is discarded, and the log is copied so a rollback restores it too.
void DeviceModel::setCheckpoint()
{
    m_checkpointChanges.emplace();
    m_checkpointLog = m_log;
}

// Applied from the last change back, so the oldest record for a key is written last and wins. If x
// was 1 and was set to 2 and then 3, the records (x,1),(x,2) replay as 2 and then 1. Keys created
// since the checkpoint are erased. The list is cleared but stays open, so later changes are still
// recorded. Without a checkpoint nothing happens.
void DeviceModel::rollBack()
{
    if (!m_checkpointChanges)
        return;
    for (auto change = m_checkpointChanges->rbegin(); change != m_checkpointChanges->rend();
         ++change) {
        if (change->second)
            m_values[change->first] = std::move(*change->second);
        else
            m_values.erase(change->first);
    }
    valuesRemoved();
    m_checkpointChanges->clear();
    m_log = m_checkpointLog;
}

// Computed readings take precedence over stored values in this order: traffic counters, uptime,
// the running version, key columns, mirrors, frequency, authentication text, privacy text and
// command defaults.
Value DeviceModel::read(const Cell& cell) const
{
    const ObjectDef& def = *cell.def;
    if (m_traffic && rule(def, "traffic"))
        if (const auto value = m_traffic->counter(def.name, upSeconds()))
            return Value::integer(*value);
    if (rule(def, "uptime"))
        return Value{Syntax::TimeTicks, uptimeTicks(), {}, {}};
    if (def.name == "stFirmwareVersion" && !m_runningVersion.empty())
        return Value::text(m_runningVersion);
    if (rule(def, "key"))
        return Value::integer(static_cast<long>(cell.instance.back()));
    if (auto mirror = rule(def, "mirror")) {
        Value v = stored(std::string(*mirror));
        v.syntax = def.syntax;
        return v;
    }
    if (rule(def, "freq")) {
        const long ch = number("hChannel.1");
        // Channel 6 gives 2.407 + 0.030, printed "2.437". Channel 14 is 2.484.
        const double ghz = ch == 14 ? 2.484 : 2.407 + 0.005 * static_cast<double>(ch);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.3f", ghz);
        return Value::text(buf);
    }
    if (rule(def, "authtext")) {
        static const char* const names[] = {
            "Open System", "Shared Key",   "Open System / Shared Key",
            "WPA-PSK",     "WPA-EAP",      "WPA2-PSK",
            "WPA2-EAP",    "WPA-Auto-PSK", "WPA-Auto-EAP"};
        const long n = number("adSecAuthentication-a.1");
        // Values 1 to 9 index the names, so 6 reads "WPA2-EAP". Anything else reads "Unknown".
        return Value::text(n >= 1 && n <= 9 ? names[n - 1] : "Unknown");
    }
    if (rule(def, "privtext")) {
        static const char* const ciphers[] = {"Auto", "AES", "TKIP"};
        const long auth = number("adSecAuthentication-a.1");
        const long cipher = number("adSecCipherType.1");
        // Authentication values of 4 and above are the WPA kinds listed in the previous block and
        // report the cipher, so cipher 2 reads "AES". Lower values report WEP or Disable from the
        // encryption setting.
        if (auth >= 4)
            return Value::text(cipher >= 1 && cipher <= 3 ? ciphers[cipher - 1] : "Auto");
        return Value::text(number("adSecEncryption-a.1") == 1 ? "WEP" : "Disable");
    }
    // Command objects always read their definition's default, whatever was last written to them.
    if (def.access == Access::Command)
        return valueFromText(def.syntax, def.def).value_or(Value{});
    const Value* value = storedValue(cell);
    return value ? *value : Value{};
}

SetError DeviceModel::check(const Cell& cell, const Value& value) const
{
    // The value must pass the cell's own rules and, for a twin key, the twin definition's rules as
    // well.
    const SetError own = checkOwn(cell, value);
    if (own != SetError::None)
        return own;
    // A value the twin setting refuses is refused here too (no empty primary SSID).
    if (auto twin = twinOf(cell.key)) {
        if (const ObjectDef* def = objectByName(twin->substr(0, twin->find('.')))) {
            Cell other = cell;
            other.def = def;
            other.key = *twin;
            return checkOwn(other, value);
        }
    }
    return SetError::None;
}

// Checks run in a fixed order and the first failure decides the error. Command objects pass the
// access check, so only read-only objects get NotWritable.
SetError DeviceModel::checkOwn(const Cell& cell, const Value& value) const
{
    const ObjectDef& def = *cell.def;
    if (def.access == Access::ReadOnly)
        return SetError::NotWritable;
    if (value.syntax != def.syntax)
        return SetError::WrongType;
    if (def.syntax == Syntax::MacAddress && value.octets.size() != 6)
        return SetError::WrongLength;
    if (def.syntax == Syntax::IpAddress && value.octets.size() != 4)
        return SetError::WrongLength;
    // lo and hi are reused by the len check and the range check.
    long lo = 0, hi = 0;
    if (auto len = rule(def, "len"); len && parseRange(*len, &lo, &hi)) {
        const long n = static_cast<long>(value.octets.size());
        // With "len:1..32" and the empty flag, a zero-length value is accepted, while 33 bytes
        // gives WrongLength.
        if ((n < lo || n > hi) && !(n == 0 && rule(def, "empty")))
            return SetError::WrongLength;
    }
    if (auto range = rule(def, "range"); range && parseRange(*range, &lo, &hi))
        if (value.number < lo || value.number > hi)
            return SetError::WrongValue;
    if (auto list = rule(def, "enum")) {
        const bool found = anyPart(*list, ',', [&](std::string_view item) {
            const auto v = valueFromText(Syntax::Integer, item);
            return v && v->number == value.number;
        });
        if (!found)
            return SetError::WrongValue;
    }
    if (auto list = rule(def, "oneof")) {
        if (!anyPart(*list, '|', [&](std::string_view item) { return item == value.octets; }))
            return SetError::WrongValue;
    }
    if (rule(def, "ssid")) {
        // SSIDs may not start with a space, and each byte must be from 0x20 to 0x7f.
        if (!value.octets.empty() && value.octets.front() == ' ')
            return SetError::WrongValue;
        for (unsigned char c : value.octets)
            if (c >= 0x80 || c < 0x20)
                return SetError::WrongValue;
    }
    if (rule(def, "username")) {
        for (unsigned char c : value.octets)
            if (!std::isalnum(c) && c != '@' && c != '.' && c != '_' && c != '-')
                return SetError::WrongValue;
    }
    if (rule(def, "hexkey")) {
        const auto& s = value.octets;
        // A key of only '*' characters is accepted without the length and digit checks, and write
        // then leaves the stored key unchanged.
        const bool stars = !s.empty() && s.find_first_not_of('*') == std::string::npos;
        if (!stars) {
            if (s.size() != 0 && s.size() != 10 && s.size() != 26 && s.size() != 32)
                return SetError::WrongValue;
            for (unsigned char c : s)
                if (!std::isxdigit(c))
                    return SetError::WrongValue;
        }
    }
    if (rule(def, "channel")) {
        const auto list = text("hChannelList.1");
        // The value must be one of the numbers in the space-separated hChannelList.1 text.
        const bool found = anyPart(list, ' ', [&](std::string_view token) {
            const auto v = valueFromText(Syntax::Integer, token);
            return v && v->number == value.number;
        });
        if (!found)
            return SetError::WrongValue;
    }
    // Without strict mode values 0 to 4 pass. In strict mode turbomodes.0 = 0 allows {0,1}, 2
    // allows {1,3,4}, and any other value allows {1,2,3,4}.
    if (rule(def, "supermode")) {
        std::vector<long> allowed{0, 1, 2, 3, 4};
        if (m_options.strictSuperMode) {
            const long turbo = number("turbomodes.0");
            allowed = turbo == 0   ? std::vector<long>{0, 1}
                      : turbo == 2 ? std::vector<long>{1, 3, 4}
                                   : std::vector<long>{1, 2, 3, 4};
        }
        if (std::find(allowed.begin(), allowed.end(), value.number) == allowed.end())
            return SetError::WrongValue;
    }
    return SetError::None;
}

// Only read-write objects are stored; writes to other objects are ignored here. Writing through
// restore keeps the twin key equal.
void DeviceModel::write(const Cell& cell, const Value& value)
{
    const ObjectDef& def = *cell.def;
    if (def.access != Access::ReadWrite)
        return;
    if (rule(def, "hexkey") && !value.octets.empty() &&
        value.octets.find_first_not_of('*') == std::string::npos)
        return; // a masked key means "unchanged"
    restore(cell.key, value);
}

// Dynamic table values and adCur values are kept across the reset. setFactoryValues rebuilds the
// cells with the current row counts, so the kept rows still have cells when their values are put
// back. These writes do not go through setValue, so an open checkpoint does not record them.
void DeviceModel::factoryReset()
{
    // What the device learnt by itself (survey, clients, leases) and its log stay.
    std::map<std::string, Value> kept;
    for (const auto& [key, value] : m_values) {
        const auto* def = objectByName(key.substr(0, key.find('.')));
        if (def && (def->instances[0] == 'T' || def->name.substr(0, 5) == "adCur"))
            kept[key] = value;
    }
    m_values.clear();
    valuesRemoved();
    setFactoryValues();
    for (const auto& [key, value] : kept)
        m_values[key] = value;
    // Capability overrides belong to the unit, not to its settings.
    applyOverrides(true);
    addLog("SYSACT", "Factory defaults restored");
}

// The survey is repeatable: the generator is seeded from the traffic seed (1 without traffic)
// times 7919, plus the survey count. Each new survey differs, but the same seed and count give the
// same networks. It makes 4 to 6 rows.
void DeviceModel::runSiteSurvey()
{
    static const char* security[] = {"None", "WEP", "WPA-PSK", "WPA2-PSK", "WPA-EAP"};
    // The channels most networks pick; the first three networks take one each, in an order
    // the seed gives, the others any channel from 1 to 11, so that some share one.
    long busy[] = {1, 6, 11};
    const std::uint32_t seed = m_options.traffic ? m_options.traffic->seed : 1;
    std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(m_surveyCount));
    std::shuffle(std::begin(busy), std::end(busy), random);
    const int rows = 4 + static_cast<int>(random() % 3);
    // Erases the previous survey's rows, using the old row count, before writing the new ones.
    for (int row = 1; row <= m_rows["T1"]; ++row)
        for (const char* col : {"adSurveyType", "adSurveyChannel", "adSurveySignal",
                                "adSurveyBSSID", "adSurveySecurity", "adSurveySSID"})
            m_values.erase(std::string(col) + "." + std::to_string(row));
    valuesRemoved();
    // Signals from strong to weak, each a different step with some play.
    long signal = 92;
    for (int row = 1; row <= rows; ++row) {
        const auto r = "." + std::to_string(row);
        const long n = row + m_surveyCount;
        const long channel = row <= 3 ? busy[row - 1] : 1 + static_cast<long>(random() % 11);
        m_values["adSurveyType" + r] = Value::text(row % 4 == 0 ? "Ad-Hoc" : "AP");
        m_values["adSurveyChannel" + r] = Value::integer(channel);
        m_values["adSurveySignal" + r] = Value::integer(signal);
        signal -= 8 + static_cast<long>(random() % 9);
        // The BSSID is a fixed five-byte start plus the low byte of n = row + survey count. n also
        // picks the security name (n % 5) and names the SSID.
        Value bssid{Syntax::MacAddress, 0, std::string("\x00\x1a\x2b\x00\x00", 5), {}};
        bssid.octets += static_cast<char>(n & 0xff);
        m_values["adSurveyBSSID" + r] = bssid;
        m_values["adSurveySecurity" + r] = Value::text(security[n % 5]);
        m_values["adSurveySSID" + r] = Value::text("Neighbour-" + std::to_string(n));
    }
    // The new row count is recorded before rebuilding, so the cells match the rows just written.
    m_rows["T1"] = rows;
    ++m_surveyCount;
    buildCells();
    addLog("WIRELESS", "Site survey found " + std::to_string(rows) + " networks");
}

// Clients come from the traffic model at the current uptime, or else from a fixed list of four
// whose third entry is empty.
void DeviceModel::collectClients()
{
    std::vector<TrafficModel::Client> clients;
    if (m_traffic) {
        clients = m_traffic->clients(upSeconds());
    } else {
        // The fixed table: three stations and the free row of one that left.
        const auto fixed = [](const char* mac, long band, long authentication, long signal,
                              long powerSaving, const char* ssid) {
            return TrafficModel::Client{true, mac, band, authentication, signal, powerSaving, ssid};
        };
        clients = {fixed("0013CE0A0B01", 2, 0, 78, 0, "Tarvo600"),
                   fixed("0013CE0A0B02", 1, 6, 55, 1, "Guest1"), TrafficModel::Client{},
                   fixed("0013CE0A0B04", 3, 3, 91, 0, "Tarvo600")};
    }
    int row = 0;
    for (const TrafficModel::Client& c : clients) {
        const auto r = "." + std::to_string(++row);
        // A station that left leaves a free row, as the table of a real radio does.
        const TrafficModel::Client shown =
            c.present ? c : TrafficModel::Client{false, "000000000000", 0, 0, 0, 0, ""};
        m_values["clientMACAddress" + r] = *valueFromText(Syntax::MacAddress, shown.mac);
        m_values["clientBand" + r] = Value::integer(shown.band);
        m_values["clientAuthentication" + r] = Value::integer(shown.authentication);
        m_values["clientSignal" + r] = Value::integer(shown.signal);
        m_values["clientPowerSaving" + r] = Value::integer(shown.powerSaving);
        m_values["clientSSID" + r] = Value::text(shown.ssid);
    }
    // The row count includes absent entries, so the fixed list gives 4 rows.
    m_rows["T8"] = row;
    buildCells();
}

void DeviceModel::clearLog()
{
    m_log.clear();
}

void DeviceModel::addLog(const std::string& type, const std::string& message)
{
    // Each line is the timestamp, a tab, "[TYPE]" and the message.
    m_log.push_back(nowText() + "\t[" + type + "]" + message);
    if (m_log.size() > kMaxLogEntries)
        m_log.erase(m_log.begin());
}

std::string DeviceModel::logFileText() const
{
    std::string out;
    // Lines end in CRLF in the log file text.
    for (const auto& line : m_log)
        out += line + "\r\n";
    return out;
}

void DeviceModel::setRunningVersion(const std::string& version)
{
    // read reports this for stFirmwareVersion instead of the stored value. An empty string falls
    // back to the stored value.
    m_runningVersion = version;
}

void DeviceModel::restartUptime()
{
    // Uptime and traffic counters restart from zero, since both are computed from the time since
    // boot.
    m_bootTime = std::chrono::steady_clock::now();
}

double DeviceModel::upSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_bootTime).count();
}

long DeviceModel::uptimeTicks() const
{
    // Reports hundredths of a second: 2.5 s is 2500 ms, which gives 250 ticks.
    const auto elapsed = std::chrono::steady_clock::now() - m_bootTime;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10);
}

bool DeviceModel::persists(const ObjectDef& def) const
{
    // The same kinds of values that factoryReset keeps, plus all settings.
    return def.access == Access::ReadWrite || def.instances[0] == 'T' ||
           def.name.substr(0, 5) == "adCur";
}

// Writes one "key = value" line per canonical read-write cell, in OID order, leaving out twin
// copies. The header line has no '=', so import skips it.
std::string DeviceModel::configurationText() const
{
    std::string out = "# Tarvo-600 configuration\n";
    out.reserve(m_settings.size() * 32);
    for (const auto& [oid, cell] : m_cells) {
        if (cell.alias || cell.def->access != Access::ReadWrite || isTwinCopy(cell.key))
            continue;
        const Value* value = storedValue(cell);
        out.append(cell.key)
            .append(" = ")
            .append(valueToText(value ? *value : Value{}))
            .append("\n");
    }
    return out;
}

// Lines without '=', or whose trimmed key is not a canonical read-write setting, are skipped, and
// so are values that fail to parse or to pass check. Scanning stops once `most` lines are
// accepted. Because take writes as it goes, later lines are checked against values set by earlier
// ones.
int DeviceModel::forEachConfigurationEntry(
    const std::string& text, const std::function<void(const Cell&, const Value&)>& take,
    int most) const
{
    int count = 0;
    std::string_view rest(text);
    while (!rest.empty() && count < most) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const auto setting = m_settings.find(trimBlanks(line.substr(0, eq)));
        if (setting == m_settings.end())
            continue;
        const Cell& cell = setting->second;
        const auto value = valueFromText(cell.def->syntax, line.substr(eq + 1));
        if (value && check(cell, *value) == SetError::None) {
            if (take)
                take(cell, *value);
            ++count;
        }
    }
    return count;
}

int DeviceModel::countConfigurationEntries(const std::string& text) const
{
    // Counts the lines that would be accepted without writing anything.
    return forEachConfigurationEntry(text, {});
}

int DeviceModel::applyConfiguration(const std::string& text)
{
    // Whether the text is a configuration file: one setting it takes is enough to know.
    if (forEachConfigurationEntry(text, {}, 1) == 0)
        return -1;
    const int count = forEachConfigurationEntry(
        text, [this](const Cell& cell, const Value& value) { write(cell, value); });
    addLog("SYSACT", "Configuration file applied (" + std::to_string(count) + " settings)");
    return count;
}

std::string DeviceModel::md5Hex(const std::string& data)
{
    // An MD5 digest is 16 bytes, so the result is 32 lowercase hex characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    return toHex(std::string(reinterpret_cast<char*>(digest), length));
}

// Table sizes, the survey count and the running version come first, then persisting values, stored
// files and the log. load reads the sizes in a pass of their own, so their place in the text does
// not matter.
std::string DeviceModel::stateText() const
{
    std::ostringstream out;
    out << "# tarvo-apsim state\n";
    out << "profile = " << m_options.profile << "\n";
    for (const auto& [table, rows] : m_rows)
        out << "rows." << table << " = " << rows << "\n";
    out << "survey.count = " << m_surveyCount << "\n";
    if (!m_runningVersion.empty())
        out << "running.version = " << quoteText(m_runningVersion) << "\n";
    for (const auto& [oid, cell] : m_cells)
        if (!cell.alias && persists(*cell.def))
            out << cell.key << " = " << valueToText(stored(cell.key)) << "\n";
    const auto file = [&out](const char* prefix, const StoredFile& f) {
        // A negative size marks no stored file, and nothing is written for it.
        if (f.size < 0)
            return;
        out << prefix << ".name = " << quoteText(f.name) << "\n";
        out << prefix << ".size = " << f.size << "\n";
        out << prefix << ".md5 = " << f.md5 << "\n";
        if (!f.version.empty())
            out << prefix << ".version = " << quoteText(f.version) << "\n";
        // Data is written when there is any, or when the file is empty, so a zero-size file still
        // gets a data line.
        if (!f.data.empty() || f.size == 0)
            out << prefix << ".data = " << toHex(f.data) << "\n";
    };
    file("fetched", m_fetched);
    file("firmware", m_firmware);
    // The count marks the log as saved even when it is empty (a cleared log stays cleared).
    out << "log.count = " << m_log.size() << "\n";
    for (size_t i = 0; i < m_log.size(); ++i)
        out << "log." << (i + 1) << " = " << quoteText(m_log[i]) << "\n";
    return out.str();
}

bool DeviceModel::save(const std::string& path, std::string* error) const
{
    // Writes a temporary file and renames it over the target. On POSIX the rename replaces the old
    // file, so a failed write leaves the previous state in place.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << stateText();
        out.flush();
        if (!out) {
            if (error)
                *error = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        if (error)
            *error = "cannot replace " + path;
        return false;
    }
    return true;
}

// Comment lines, empty lines and lines without " = " are ignored. The file is split at the first "
// = ", so a value may contain more. The only failure is a file that cannot be opened.
bool DeviceModel::load(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    std::vector<std::pair<std::string, std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find(" = ");
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        lines.emplace_back(line.substr(0, eq), line.substr(eq + 3));
    }
    // Table sizes first, so that the rows' values find their cells.
    bool logSeen = false;
    // The first pass takes only table sizes and the survey count, so the next buildCells creates
    // the cells for the saved rows.
    for (const auto& [key, text] : lines) {
        if (key.rfind("rows.", 0) == 0) {
            if (auto v = valueFromText(Syntax::Integer, text))
                m_rows[key.substr(5)] = static_cast<int>(std::clamp(v->number, 0L, 1000L));
        } else if (key == "survey.count") {
            if (auto v = valueFromText(Syntax::Integer, text))
                m_surveyCount = v->number;
        } else if (key.rfind("log.", 0) == 0) {
            logSeen = true;
        }
    }
    buildCells();
    // The log is replaced only when the file has log lines, so a state without them keeps the log
    // already held.
    if (logSeen)
        m_log.clear();
    for (const auto& [key, text] : lines) {
        const auto dot = key.find('.');
        const std::string head = key.substr(0, dot);
        const std::string field = dot == std::string::npos ? "" : key.substr(dot + 1);
        if (head == "fetched" || head == "firmware") {
            StoredFile& f = head == "fetched" ? m_fetched : m_firmware;
            if (field == "name")
                f.name = unquoteText(text).value_or("");
            else if (field == "size")
                f.size = valueFromText(Syntax::Integer, text).value_or(Value::integer(-1)).number;
            else if (field == "md5")
                f.md5 = text;
            else if (field == "data")
                f.data = fromHex(text).value_or("");
            else if (field == "version")
                f.version = unquoteText(text).value_or("");
            continue;
        }
        if (key == "running.version") {
            m_runningVersion = unquoteText(text).value_or("");
            continue;
        }
        if (head == "log") {
            // Entries are appended in file order; their numbers are not read.
            if (field == "count")
                continue;
            if (auto s = unquoteText(text))
                m_log.push_back(*s);
            continue;
        }
        const auto* def = objectByName(head);
        // Keys of unknown objects or objects that do not persist are skipped. Values are stored
        // without check().
        if (!def || !persists(*def))
            continue;
        if (auto v = valueFromText(def->syntax, text))
            m_values[key] = *v;
    }
    // Rebuilt again because the loaded mssidindication.0 decides which objects get cells.
    buildCells();
    return true;
}

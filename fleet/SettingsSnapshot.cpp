#include "fleet/SettingsSnapshot.h"

#include "device/DeviceCatalog.h"

#include <QCryptographicHash>
#include <QPointer>
#include <algorithm>
#include <map>

using DeviceCatalog::Variable;

namespace {
// Which catalog variables a snapshot asks, and how: the same for every device, so found once.
struct Layout
{
    std::vector<std::vector<const void*>> chunks; // catalog variables per request
    std::vector<SettingsSnapshot::TableColumns> tables;
};

const Layout& layout()
{
    static const Layout built = [] {
        Layout l;
        std::vector<const void*> chunk;
        std::map<const DeviceCatalog::Table*, size_t> tables;
        for (const Variable& v : DeviceCatalog::Variables()) {
            if (!v.setting)
                continue;
            if (v.column) {
                const auto [at, added] = tables.emplace(v.table, l.tables.size());
                if (added)
                    l.tables.push_back(SettingsSnapshot::TableColumns{v.table, {}});
                int i = 0;
                for (const SnmpVarDesc* d = v.table->table; d->Oid; ++d, ++i) {
                    if (v.oid == QLatin1String(d->Oid))
                        l.tables[at->second].columns.emplace_back(i, &v);
                }
                continue;
            }
            chunk.push_back(&v);
            if (int(chunk.size()) == SettingsSnapshot::kChunk) {
                l.chunks.push_back(chunk);
                chunk.clear();
            }
        }
        if (!chunk.empty())
            l.chunks.push_back(chunk);
        return l;
    }();
    return built;
}
} // namespace

SettingsSnapshot::SettingsSnapshot(DeviceQuery& query, bool withSecrets, QObject* parent)
    : QObject(parent), m_query(query), m_withSecrets(withSecrets), m_chunks(layout().chunks),
      m_tables(layout().tables)
{
}

QString SettingsSnapshot::Digest(const QString& key, const QString& value)
{
    // Keyed by the setting's name, so that equal secrets of two settings do not look alike.
    const QByteArray digest = QCryptographicHash::hash(
        (QStringLiteral("tarvoctl:") + key + QLatin1Char(':') + value).toUtf8(),
        QCryptographicHash::Sha256);
    return QStringLiteral("sha256:") + QString::fromLatin1(digest.toHex());
}

void SettingsSnapshot::read(Done done)
{
    m_done = std::move(done);
    m_lines.clear();
    m_failed = false;
    // Every request is sent at once; the device answers them in turn.
    m_pending = m_chunks.size() + m_tables.size();
    for (size_t i = 0; i < m_chunks.size(); ++i)
        askChunk(i);
    for (size_t i = 0; i < m_tables.size(); ++i)
        askTable(i);
    if (m_pending == 0)
        answered(DeviceQuery::Outcome{});
}

void SettingsSnapshot::add(int request, const QString& key, const QString& value, bool secret)
{
    QString text;
    if (secret && !m_withSecrets && !value.isEmpty()) {
        text = Digest(key, value);
    } else {
        // One line a setting: backslashes and line ends are escaped.
        text.reserve(value.size());
        for (const QChar c : value) {
            if (c == QLatin1Char('\\'))
                text += QLatin1String("\\\\");
            else if (c == QLatin1Char('\n'))
                text += QLatin1String("\\n");
            else if (c == QLatin1Char('\r'))
                text += QLatin1String("\\r");
            else
                text += c;
        }
    }
    m_lines.push_back(Line{key, request, key + QStringLiteral(" = ") + text});
}

void SettingsSnapshot::askChunk(size_t index)
{
    const auto& chunk = m_chunks[index];
    std::vector<std::pair<const SnmpVarDesc*, QString>> items;
    for (const void* p : chunk) {
        const auto* v = static_cast<const Variable*>(p);
        items.emplace_back(v->desc, v->oid);
    }
    // An answer may come after the snapshot ended (at another request's failure) and went.
    QPointer<SettingsSnapshot> self(this);
    m_query.getPresent(DeviceQuery::InstanceList(items), [this, self, &chunk, index](
                                                             const DeviceQuery::Outcome& outcome,
                                                             const DeRAVAVarList& answer) {
        if (!self || m_failed)
            return;
        if (outcome.ok()) {
            // What the device lacks is left out.
            for (size_t i = 0; i < chunk.size() && int(i) < answer.Count(); ++i) {
                if (outcome.absent.contains(int(i)))
                    continue;
                const auto* v = static_cast<const Variable*>(chunk[i]);
                add(int(index), v->key(), answer.Item(int(i)).Value, v->secret);
            }
        }
        answered(outcome);
    });
}

void SettingsSnapshot::askTable(size_t index)
{
    const TableColumns& columns = m_tables[index];
    const auto* table = static_cast<const DeviceCatalog::Table*>(columns.table);
    const int request = int(m_chunks.size() + index);
    QPointer<SettingsSnapshot> self(this);
    m_query.walk(table->table, table->keyCount,
                 [this, self, table, &columns, request](const DeviceQuery::Outcome& outcome,
                                                        const QList<QStringList>& rows) {
                     if (!self || m_failed)
                         return;
                     for (const QStringList& row : outcome.ok() ? rows : QList<QStringList>()) {
                         QStringList keys;
                         for (int k = 0; k < table->keyCount && k < row.size(); ++k)
                             keys << row[k];
                         const QString index = keys.join(QLatin1Char('.'));
                         // Only the columns the catalog counts as settings.
                         for (const auto& [i, p] : columns.columns) {
                             const auto* v = static_cast<const Variable*>(p);
                             if (i < row.size())
                                 add(request, v->name + QLatin1Char('.') + index, row[i],
                                     v->secret);
                         }
                     }
                     answered(outcome);
                 });
}

void SettingsSnapshot::answered(const DeviceQuery::Outcome& outcome)
{
    if (m_failed)
        return;
    if (!outcome.ok()) {
        // The first failure is the snapshot's; what is still on its way is not read.
        m_failed = true;
        m_lines.clear();
        return m_done(outcome, QString());
    }
    if (m_pending > 0)
        --m_pending;
    if (m_pending > 0)
        return;
    // Sorted by name. Pages bind some instances twice (with other option texts): as when the
    // requests went one after the other, the later request's text is kept.
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const Line& a, const Line& b) {
        return a.key < b.key || (a.key == b.key && a.request < b.request);
    });
    qsizetype size = 0;
    for (const Line& line : m_lines)
        size += line.text.size() + 1;
    QString text;
    text.reserve(size);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i + 1 < m_lines.size() && m_lines[i + 1].key == m_lines[i].key)
            continue;
        text += m_lines[i].text;
        text += QLatin1Char('\n');
    }
    m_lines.clear();
    m_done(DeviceQuery::Outcome{}, text);
}

#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class BlobWriter;

struct git_oid;
struct git_repository;

// The version-controlled store of configuration backups: an ordinary git repository
// (libgit2), one commit per run that changed something. A commit is made from the new files
// directly (objects first, then the branch moves in one step), and only then are the files
// put into the working tree, each by renaming a complete temporary file: a run that is
// killed leaves the store as it was, or with complete commits only.
class ConfigStore
{
public:
    explicit ConfigStore(QString folder);
    ~ConfigStore();
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    // Opens the repository; with create, makes it (and its folder) when there is none.
    bool open(bool create, QString* error);
    const QString& folder() const { return m_folder; }
    // A private folder inside the repository's own data, never part of its tree, for files
    // on their way in (emptied at every open).
    QString scratchFolder() const;
    // The store's own secret (made on first use, kept in the repository's data, readable by
    // its owner only).
    bool nameKey(QByteArray* key, QString* error) const;

    // Writes the files' contents into the repository's objects ahead of the commit, which then
    // finds them there (a run does this for each device as it ends, while others still work),
    // on a thread of its own. Objects no commit names are harmless; a failure here shows
    // again at the commit.
    void stage(const QList<QByteArray>& contents);
    // The paths whose content differs from the last commit (new files included).
    QStringList changedPaths(const QMap<QString, QByteArray>& files) const;
    // Commits the files (path in the tree -> content) that differ from the last commit, with
    // the message; the working tree is brought to that commit. committed tells whether a
    // commit was made; a run that changes nothing makes none.
    bool commit(const QMap<QString, QByteArray>& files, const QString& message, bool* committed,
                QString* error);

    // The commits that changed any of the paths, newest first: "ID DATE SUMMARY" lines.
    bool history(const QStringList& paths, QStringList* lines, QString* error);
    // The patch of the paths between a revision (empty: the commit before the last one that
    // changed them) and the last commit.
    bool diff(const QStringList& paths, const QString& revision, QString* patch, QString* error);
    // Pushes the current branch to a remote (a name of the repository or a URL or path).
    bool push(const QString& remote, QString* error);

private:
    QString lastError() const;
    // The id of a content staged (and written) before; false when it was not.
    bool knownBlob(const QByteArray& content, git_oid* id) const;
    // Writes a blob unless the store has it already.
    int writeBlob(const QByteArray& content, git_oid* id);
    // Puts the files, as the last commit holds them, into the working tree (each file renamed
    // into place whole) and the last commit into the index.
    bool syncWorkingTree(const QMap<QString, QByteArray>& files, QString* error);

    QString m_folder;
    git_repository* m_repo = nullptr;
    std::unique_ptr<BlobWriter> m_blobWriter;
};

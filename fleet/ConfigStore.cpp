/*
 * Implements the store on libgit2. open finds or creates a non-bare repository and empties the
 * scratch folder; stage hands contents to a BlobWriter thread; changedPaths and commit first wait
 * for that thread, then reuse its blob ids or hash the bytes themselves. commit builds a tree on
 * top of HEAD's tree, inserting only entries whose ids differ, makes a commit that moves HEAD, and
 * then syncWorkingTree rewrites differing files through renames from the scratch folder and resets
 * the index to HEAD's tree. history, diff and push read or send the committed state. Every method
 * but stage uses m_repo, so open must have succeeded first.
 */
#include "fleet/ConfigStore.h"

#include "fleet/BlobWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>
#include <git2.h>
#include <memory>
#include <unistd.h>

namespace {

// libgit2 is started once per process and stays up.
void ensureLibrary()
{
    // A function-local static runs this initialiser once, even with concurrent first calls, so
    // init and the option happen once per process.
    static const int started = [] {
        const int count = git_libgit2_init();
        // Trees and commits are made only from ids libgit2 has just handed out; checking that
        // each named object exists read every blob's header back at the end of a run.
        git_libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 0);
        return count;
    }();
    Q_UNUSED(started);
}

// Owns one libgit2 object and frees it with the given function at scope end; out() is the address
// libgit2 fills in, so every early return below still frees what was made.
template <class T, void (*Free)(T*)> struct Git
{
    T* p = nullptr;
    ~Git()
    {
        if (p)
            Free(p);
    }
    T** out() { return &p; }
    T* get() const { return p; }
};

using Tree = Git<git_tree, git_tree_free>;
using Commit = Git<git_commit, git_commit_free>;
using Reference = Git<git_reference, git_reference_free>;
using Signature = Git<git_signature, git_signature_free>;
using Index = Git<git_index, git_index_free>;
using Diff = Git<git_diff, git_diff_free>;
using Revwalk = Git<git_revwalk, git_revwalk_free>;
using Remote = Git<git_remote, git_remote_free>;
using Object = Git<git_object, git_object_free>;
using TreeBuilder = Git<git_treebuilder, git_treebuilder_free>;
using TreeEntry = Git<git_tree_entry, git_tree_entry_free>;
using Odb = Git<git_odb, git_odb_free>;

QString shortId(const git_oid* id)
{
    char text[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(text, sizeof text, id);
    // Full hex id, cut to its first 10 characters as history prints them.
    return QString::fromLatin1(text).left(10);
}

// The blob id of a path in a tree; a zero id when the tree has no such file.
git_oid entryId(git_tree* tree, const QString& path)
{
    // A zero id, which in practice no content hashes to, so a missing path compares unequal to any
    // blob id.
    git_oid id{};
    if (!tree)
        return id;
    TreeEntry entry;
    if (git_tree_entry_bypath(entry.out(), tree, path.toUtf8().constData()) == 0)
        git_oid_cpy(&id, git_tree_entry_id(entry.get()));
    return id;
}

// Peels HEAD to a commit; false on a branch with no commit yet, leaving commit and tree empty.
bool headTree(git_repository* repo, Commit& commit, Tree& tree)
{
    Object object;
    if (git_revparse_single(object.out(), repo, "HEAD^{commit}") != 0)
        return false;
    if (git_commit_lookup(commit.out(), repo, git_object_id(object.get())) != 0)
        return false;
    return git_commit_tree(tree.out(), commit.get()) == 0;
}

} // namespace

// The library starts with the first store; later stores reuse it.
ConfigStore::ConfigStore(QString folder) : m_folder(std::move(folder))
{
    ensureLibrary();
}

ConfigStore::~ConfigStore()
{
    // The writer goes first: its destructor writes what is queued and joins its thread, which
    // holds its own repository handle.
    m_blobWriter.reset();
    if (m_repo)
        git_repository_free(m_repo);
}

QString ConfigStore::lastError() const
{
    // libgit2 keeps the last error per thread, so this reports the latest failed call made on this
    // thread.
    const git_error* e = git_error_last();
    return e && e->message ? QString::fromUtf8(e->message) : QStringLiteral("unknown git error");
}

QString ConfigStore::scratchFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral(".git/tarvoctl-incoming"));
}

bool ConfigStore::nameKey(QByteArray* key, QString* error) const
{
    const QString path = QDir(m_folder).filePath(QStringLiteral(".git/tarvoctl-name-key"));
    QFile file(path);
    // An existing key of at least 16 bytes is reused; a shorter or empty file is replaced by a
    // fresh key.
    if (file.open(QIODevice::ReadOnly)) {
        *key = file.readAll();
        if (key->size() >= 16)
            return true;
        file.close();
    }
    // 32 random bytes are filled as 8 quint32 values (32 / 4), then hex-encoded to 64 characters,
    // which is what the file keeps and the caller gets.
    QByteArray fresh(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(fresh.data()),
                                          fresh.size() / 4);
    fresh = fresh.toHex();
    // Owner-only permissions are set after the open and before any key bytes are written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(fresh) != fresh.size() || !file.flush()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    *key = fresh;
    return true;
}

bool ConfigStore::open(bool create, QString* error)
{
    const QByteArray path = QFile::encodeName(m_folder);
    // NO_SEARCH: the folder itself must hold the repository; a repository in a parent folder is
    // not used.
    if (git_repository_open_ext(&m_repo, path.constData(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                nullptr) != 0) {
        if (!create) {
            *error = QStringLiteral("%1 is not a backup store (no git repository): %2")
                         .arg(m_folder, lastError());
            return false;
        }
        if (!QDir().mkpath(m_folder)) {
            *error = QStringLiteral("cannot create %1").arg(m_folder);
            return false;
        }
        // MKPATH creates missing folders, and the first branch is named main.
        git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
        options.flags = GIT_REPOSITORY_INIT_MKPATH;
        options.initial_head = "main";
        if (git_repository_init_ext(&m_repo, path.constData(), &options) != 0) {
            *error = QStringLiteral("cannot create a git repository in %1: %2")
                         .arg(m_folder, lastError());
            return false;
        }
    }
    // A working tree is needed because syncWorkingTree writes files into the folder.
    if (git_repository_is_bare(m_repo)) {
        *error =
            QStringLiteral("%1 is a bare repository; the store needs a working tree").arg(m_folder);
        return false;
    }
    // Temporary files left by an earlier run are removed, and the folder is then made again empty.
    QDir scratch(scratchFolder());
    if (scratch.exists())
        scratch.removeRecursively();
    if (!QDir().mkpath(scratchFolder())) {
        *error = QStringLiteral("cannot create %1").arg(scratchFolder());
        return false;
    }
    return true;
}

bool ConfigStore::knownBlob(const QByteArray& content, git_oid* id) const
{
    return m_blobWriter && m_blobWriter->idOf(content, id);
}

int ConfigStore::writeBlob(const QByteArray& content, git_oid* id)
{
    // A staged content is in the store already: neither hashed nor compressed again.
    if (knownBlob(content, id))
        return 0;
    // Only the id is computed here; nothing is stored yet.
    if (git_odb_hash(id, content.constData(), size_t(content.size()), GIT_OBJECT_BLOB) != 0)
        return -1;
    Odb odb;
    // If the object database cannot be opened, the existence check is skipped and the blob is
    // written anyway.
    if (git_repository_odb(odb.out(), m_repo) == 0 && git_odb_exists(odb.get(), id))
        return 0;
    // Only this path compresses and stores the content.
    return git_blob_create_from_buffer(id, m_repo, content.constData(), size_t(content.size()));
}

void ConfigStore::stage(const QList<QByteArray>& contents)
{
    if (!m_repo)
        return;
    // Created on the first staging, so a run that stages nothing starts no thread.
    if (!m_blobWriter)
        m_blobWriter = std::make_unique<BlobWriter>(m_folder);
    m_blobWriter->add(contents);
}

QStringList ConfigStore::changedPaths(const QMap<QString, QByteArray>& files) const
{
    // Waits for staged writes, so knownBlob sees every id they produced.
    if (m_blobWriter)
        m_blobWriter->finish();
    Commit head;
    Tree tree;
    const bool hasHead = headTree(m_repo, head, tree);
    QStringList changed;
    for (auto it = files.begin(); it != files.end(); ++it) {
        git_oid id{};
        if (!knownBlob(it.value(), &id))
            git_odb_hash(&id, it.value().constData(), size_t(it.value().size()), GIT_OBJECT_BLOB);
        // Without a head every old id is zero, so every path counts as changed, as on a fresh
        // store.
        const git_oid old = entryId(hasHead ? tree.get() : nullptr, it.key());
        if (!git_oid_equal(&old, &id))
            changed << it.key();
    }
    return changed;
}

bool ConfigStore::commit(const QMap<QString, QByteArray>& files, const QString& message,
                         bool* committed, QString* error)
{
    *committed = false;
    if (m_blobWriter)
        m_blobWriter->finish();
    Commit parent;
    Tree parentTree;
    const bool hasParent = headTree(m_repo, parent, parentTree);

    TreeBuilder builder;
    // The builder starts as a copy of the parent tree (empty when there is none), so paths absent
    // from files stay as committed.
    if (git_treebuilder_new(builder.out(), m_repo, parentTree.get()) != 0) {
        *error = lastError();
        return false;
    }
    bool changed = false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        git_oid blob{};
        if (writeBlob(it.value(), &blob) != 0) {
            *error = lastError();
            return false;
        }
        const git_oid old = entryId(parentTree.get(), it.key());
        // Unchanged contents are skipped, so a run that repeats the last backup leaves changed
        // false.
        if (git_oid_equal(&old, &blob))
            continue;
        changed = true;
        if (git_treebuilder_insert(nullptr, builder.get(), it.key().toUtf8().constData(), &blob,
                                   GIT_FILEMODE_BLOB) != 0) {
            *error = lastError();
            return false;
        }
    }
    // Nothing to commit, but the working tree and index are still brought to HEAD for these files.
    if (!changed)
        return syncWorkingTree(files, error);

    git_oid treeId{};
    if (git_treebuilder_write(&treeId, builder.get()) != 0) {
        *error = lastError();
        return false;
    }
    Tree tree;
    if (git_tree_lookup(tree.out(), m_repo, &treeId) != 0) {
        *error = lastError();
        return false;
    }
    Signature signature;
    // The repository's configured identity, else a fixed tarvoctl one.
    if (git_signature_default(signature.out(), m_repo) != 0 &&
        git_signature_now(signature.out(), "tarvoctl", "tarvoctl@localhost") != 0) {
        *error = lastError();
        return false;
    }
    // With no parent the count passed below is 0, so the null entry is never read.
    const git_commit* parents[] = {parent.get()};
    git_oid commitId{};
    // The branch moves to the new commit in one step (a lock file renamed over the ref).
    if (git_commit_create(&commitId, m_repo, "HEAD", signature.get(), signature.get(), "UTF-8",
                          message.toUtf8().constData(), tree.get(), hasParent ? 1 : 0,
                          parents) != 0) {
        *error = lastError();
        return false;
    }
    *committed = true;
    return syncWorkingTree(files, error);
}

bool ConfigStore::syncWorkingTree(const QMap<QString, QByteArray>& files, QString* error)
{
    Commit head;
    Tree tree;
    if (!headTree(m_repo, head, tree))
        return true; // nothing committed yet
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString& path = it.key();
        const QByteArray& content = it.value();
        const QString target = QDir(m_folder).filePath(path);
        QFile current(target);
        // Sizes are compared first, so a file of a different length is not read; an identical file
        // is left untouched.
        if (current.open(QIODevice::ReadOnly) && current.size() == content.size() &&
            current.readAll() == content)
            continue;
        current.close();
        // Written whole outside the tree (in the repository's own folder, on the same file
        // system), then renamed over the file: the tree never holds half a file.
        const QString temporary =
            QDir(scratchFolder())
                .filePath(QStringLiteral("%1.%2").arg(QFileInfo(path).fileName()).arg(::getpid()));
        // The temporary name is the file name plus the process id, for example a.dcf becomes
        // a.dcf.4321 in the scratch folder.
        QFile file(temporary);
        // A killed run leaves the old file or the new one whole (rename); like git's own
        // objects, files are not forced to the disk one by one.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(content) != content.size() || !file.flush()) {
            *error = QStringLiteral("cannot write %1: %2").arg(temporary, file.errorString());
            return false;
        }
        file.close();
        // rename replaces the target in one step when both are on the same file system, as the
        // scratch folder inside .git normally is.
        if (::rename(QFile::encodeName(temporary).constData(),
                     QFile::encodeName(target).constData()) != 0) {
            *error = QStringLiteral("cannot replace %1").arg(target);
            // On failure only the temporary file is removed; files renamed earlier in this loop
            // stay replaced.
            QFile::remove(temporary);
            return false;
        }
    }
    // The index is reset to HEAD's tree and written, so the files just placed match it and show as
    // unmodified.
    Index index;
    if (git_repository_index(index.out(), m_repo) != 0 ||
        git_index_read_tree(index.get(), tree.get()) != 0 || git_index_write(index.get()) != 0) {
        *error = lastError();
        return false;
    }
    return true;
}

bool ConfigStore::history(const QStringList& paths, QStringList* lines, QString* error)
{
    Revwalk walk;
    if (git_revwalk_new(walk.out(), m_repo) != 0) {
        *error = lastError();
        return false;
    }
    // Newest first, by commit time.
    git_revwalk_sorting(walk.get(), GIT_SORT_TIME);
    // Fails on an empty store, which counts as no history rather than as an error.
    if (git_revwalk_push_head(walk.get()) != 0)
        return true; // an empty store has no history
    git_oid id{};
    while (git_revwalk_next(&id, walk.get()) == 0) {
        Commit commit;
        Tree tree;
        // Unreadable commits are skipped, not reported.
        if (git_commit_lookup(commit.out(), m_repo, &id) != 0 ||
            git_commit_tree(tree.out(), commit.get()) != 0)
            continue;
        Commit parent;
        Tree parentTree;
        // A root commit leaves parentTree empty, so every path it holds counts as touched.
        if (git_commit_parentcount(commit.get()) > 0 &&
            git_commit_parent(parent.out(), commit.get(), 0) == 0)
            git_commit_tree(parentTree.out(), parent.get());
        bool touched = false;
        for (const QString& path : paths) {
            const git_oid now = entryId(tree.get(), path);
            const git_oid before = entryId(parentTree.get(), path);
            // Any one path added, removed or changed against the first parent puts the commit in
            // the list.
            if (!git_oid_equal(&now, &before))
                touched = true;
        }
        if (!touched)
            continue;
        // Commit time shown in local time, printed as an ISO date.
        const QDateTime when =
            QDateTime::fromSecsSinceEpoch(git_commit_time(commit.get()), Qt::LocalTime);
        *lines << QStringLiteral("%1 %2 %3")
                      .arg(shortId(&id), when.toString(Qt::ISODate),
                           QString::fromUtf8(git_commit_summary(commit.get())));
    }
    return true;
}

bool ConfigStore::diff(const QStringList& paths, const QString& revision, QString* patch,
                       QString* error)
{
    Commit head;
    Tree headTreeObject;
    if (!headTree(m_repo, head, headTreeObject)) {
        *error = QStringLiteral("the store has no commit yet");
        return false;
    }
    Tree oldTree;
    // With a revision, ^{tree} peels a commit or tag to its tree.
    if (!revision.isEmpty()) {
        Object object;
        const QByteArray spec = (revision + QStringLiteral("^{tree}")).toUtf8();
        if (git_revparse_single(object.out(), m_repo, spec.constData()) != 0 ||
            git_tree_lookup(oldTree.out(), m_repo, git_object_id(object.get())) != 0) {
            *error = QStringLiteral("unknown revision \"%1\": %2").arg(revision, lastError());
            return false;
        }
    } else {
        // The commit before the last one that changed the paths.
        QStringList lines;
        if (!history(paths, &lines, error))
            return false;
        if (!lines.isEmpty()) {
            // The first line is the newest commit that touched the paths, and its first word is
            // the short id.
            const QString last = lines.first().section(QLatin1Char(' '), 0, 0);
            Object object;
            // ^^ names that commit's first parent; for a root commit, or when no line was found,
            // oldTree stays empty and the diff shows the files as added.
            const QByteArray spec = (last + QStringLiteral("^^{tree}")).toUtf8();
            if (git_revparse_single(object.out(), m_repo, spec.constData()) == 0)
                git_tree_lookup(oldTree.out(), m_repo, git_object_id(object.get()));
        }
    }
    // specs owns the UTF-8 text that pointers refer to; both live until the diff is printed.
    std::vector<QByteArray> specs;
    std::vector<char*> pointers;
    for (const QString& path : paths) {
        specs.push_back(path.toUtf8());
        pointers.push_back(specs.back().data());
    }
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    options.pathspec.strings = pointers.data();
    options.pathspec.count = pointers.size();
    // Paths match literally, not as patterns.
    options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    Diff diff;
    if (git_diff_tree_to_tree(diff.out(), m_repo, oldTree.get(), headTreeObject.get(), &options) !=
        0) {
        *error = lastError();
        return false;
    }
    QByteArray text;
    git_diff_print(
        diff.get(), GIT_DIFF_FORMAT_PATCH,
        [](const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
            auto* out = static_cast<QByteArray*>(payload);
            // Context, added and removed lines get their space, + or - prefix from origin; file
            // and hunk headers arrive already formatted.
            if (line->origin == GIT_DIFF_LINE_CONTEXT || line->origin == GIT_DIFF_LINE_ADDITION ||
                line->origin == GIT_DIFF_LINE_DELETION)
                out->append(line->origin);
            out->append(line->content, qsizetype(line->content_len));
            // Returning 0 lets printing continue.
            return 0;
        },
        &text);
    *patch = QString::fromUtf8(text);
    return true;
}

bool ConfigStore::push(const QString& remoteName, QString* error)
{
    Reference head;
    if (git_repository_head(head.out(), m_repo) != 0) {
        *error = lastError();
        return false;
    }
    Remote remote;
    const QByteArray name = remoteName.toUtf8();
    if (git_remote_lookup(remote.out(), m_repo, name.constData()) != 0) {
        // Not a configured remote: the argument is used as a URL, and an existing local folder is
        // turned into an absolute path.
        QString url = remoteName;
        if (QFileInfo(remoteName).isDir())
            url = QFileInfo(remoteName).absoluteFilePath();
        if (git_remote_create_anonymous(remote.out(), m_repo, url.toUtf8().constData()) != 0) {
            *error = lastError();
            return false;
        }
    }
    // Pushes the branch to the same name, for example refs/heads/main:refs/heads/main.
    const QByteArray refspec =
        QByteArray(git_reference_name(head.get())) + ':' + git_reference_name(head.get());
    char* specs[] = {const_cast<char*>(refspec.constData())};
    const git_strarray array{specs, 1};
    // Default options: no credentials callback is set.
    git_push_options options = GIT_PUSH_OPTIONS_INIT;
    if (git_remote_push(remote.get(), &array, &options) != 0) {
        *error = QStringLiteral("push to %1 failed: %2").arg(remoteName, lastError());
        return false;
    }
    return true;
}

// The TFTP server's file gate: which requested names may be served or accepted, and where
// they go. Besides crashes, the target checks that a name the gate accepts is the one the
// page announced for that direction and resolves inside the root folder (or, with an empty
// root, is the announced absolute path itself).
#include "fuzz/FuzzTarget.h"
#include "tftp/TFTPFileGate.h"

#include <QDir>

namespace {

QString pick(Fuzz::Input& in, std::initializer_list<const char*> list)
{
    const size_t k = in.choose(list.size() + 2);
    if (k >= list.size())
        return in.text(60);
    return QString::fromUtf8(*(list.begin() + k));
}

} // namespace

TARVO_FUZZ_TARGET(tftp_gate)
{
    Fuzz::Input in(data, size);
    TFTPFileGate gate;
    const QString root = pick(in, {"/srv/tftp", "/srv/tftp/", "", "/", "/srv/../srv/tftp",
                                   "relative/folder", "C:\\firmware", "/srv/tftp//sub/."});
    // The root is the folder of a file the user chose: no control characters.
    QString folder = root;
    for (QChar& c : folder) {
        if (c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    gate.setRoot(folder);
    gate.announceRead(pick(in, {"fw.tfp", "sub/fw.tfp", "/srv/tftp/fw.tfp", "../fw.tfp", "a..b",
                                "/tmp/LogFile.RD", "C:fw", "fw.tfp/"}));
    gate.announceWrite(pick(in, {"cfg.dcf", "/tmp/LogFile.RD", "sub/../cfg.dcf", "..",
                                 "/srv/tftp/x/../../etc/passwd", "dir/", "\\\\host\\share"}));
    const int opcode = 1 + int(in.choose(3));
    QByteArray raw;
    switch (in.choose(3)) {
    case 0:
        raw = (opcode == 1 ? gate.readName() : gate.writeName()).toUtf8();
        break;
    case 1:
        raw = (opcode == 1 ? gate.readName() : gate.writeName()).toUtf8() + in.bytes(4);
        break;
    default:
        raw = in.rest();
        break;
    }

    const std::optional<QString> path = gate.resolve(opcode, raw);
    if (!path)
        return;
    const QString& announced = opcode == 1 ? gate.readName() : gate.writeName();
    Fuzz::check(opcode == 1 || opcode == 2, "a request that is neither read nor write passes");
    Fuzz::check(!announced.isEmpty() && raw == announced.toUtf8(),
                "a name passes that was not announced", QString::fromUtf8(raw));
    Fuzz::check(QDir::isAbsolutePath(*path) && QDir::cleanPath(*path) == *path,
                "a name resolves to a path that is not absolute and clean",
                *path + QStringLiteral(" (root ") + gate.root() + QLatin1Char(')'));
    if (gate.root().isEmpty()) {
        Fuzz::check(*path == announced, "with no root, a name resolves elsewhere", *path);
        return;
    }
    Fuzz::check(!TFTPFileGate::isUnsafeName(raw), "an unsafe name passes", announced);
    const QString prefix =
        gate.root().endsWith(QLatin1Char('/')) ? gate.root() : gate.root() + QLatin1Char('/');
    Fuzz::check(path->startsWith(prefix) && path->size() > prefix.size(),
                "a name resolves outside the root folder", *path);
    Fuzz::check(!path->mid(prefix.size()).split(QLatin1Char('/')).contains(QStringLiteral("..")),
                "a resolved path climbs out of the root folder", *path);
}

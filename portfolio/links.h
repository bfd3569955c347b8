#pragma once

#include <QString>

// How the program follows a path's symbolic links to the file it names.
namespace pelm {

// `path` made absolute and followed through links to what is not one.
QString LinkedFile(const QString& path);

// The file a path finally names: its links followed, in its real folder.
QString FinalPath(const QString& path);

// The first link on the way to `path` that the system's own protection of shared folders would
// not follow: one in a sticky folder every user may write (as /tmp) that belongs neither to this
// user nor to the folder's owner. Anyone could have planted it there to turn our write onto a
// file of ours. Empty when there is none. Reads and saves refuse such a path, naming the link.
QString PlantedLink(const QString& path);
// Why a path through `link` is refused, for the user.
QString PlantedLinkReason(const QString& link);

}  // namespace pelm

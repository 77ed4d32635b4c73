#pragma once

#include "platform/folder.h"

#include <QStringList>

#include <functional>

// The names of one kind of entry in `folder`, hidden ones left out, that
// `wanted` takes (all when it is empty): decoded as the system encodes file names and in
// alphabetical order, letter case aside, as the browser lists them. When the
// folder cannot be read to its end, the names read so far, with `error` set
// to a code for platform::SystemErrorMessage; else `error` is 0.
QStringList SortedNames(const QString& folder, platform::FolderEntry::Kind kind,
                        const std::function<bool(const QString&)>& wanted, int& error);

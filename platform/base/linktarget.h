#pragma once

// Where a chain of symbolic links ends, for writes that replace a file and must leave the links
// that lead to it as they are.

#include <string>

namespace tarnwick {

// The path at the end of `path`'s chain of symbolic links, which may not exist yet; `path` itself
// when it is no link. A link's relative target is taken from the link's folder. After as many
// links as the kernel follows in one lookup, the path reached so far is given.
std::string FinalLinkTarget(std::string path);

} // namespace tarnwick

// Taking paths apart. Local paths are POSIX paths and split at
// "/"; server paths keep the backslash form the catalog stores, which is what
// WithTrailingBackslash is for.
#ifndef WARELOOM_CORE_BASE_PATHS_H_
#define WARELOOM_CORE_BASE_PATHS_H_

#include <string>
#include <string_view>

namespace wareloom {

// The trimmed text up to, not including, its last "/"; empty when it has none.
// "/home/shop/store.qwl" gives "/home/shop", "store.qwl" gives "".
std::string DirectoryPart(std::string_view text);

// The trimmed text with one "/" at its end; empty for an empty or blank text; a
// text whose trimmed form already ends with "/" is returned unchanged, blanks
// and all.
std::string WithTrailingSlash(std::string_view text);

// The same with a backslash, for server paths.
std::string WithTrailingBackslash(std::string_view text);

// The part of the trimmed text after its last "."; empty without one.
// Separators are not considered: "archive.tar.gz" gives "gz".
std::string FileExtension(std::string_view text);

// The part of the trimmed text after its last "/" or backslash (stored paths
// from other systems use the backslash); the trimmed text when it has neither.
// A text ending in a separator gives the empty text.
std::string FileNamePart(std::string_view text);

// The local path with its "." and "name/.." steps and repeated "/" taken out,
// by the text alone (links are not looked at, so "link/.." may name another
// directory than the path did). A ".." above "/" stays at "/"; one above the
// start of a relative path is kept. A final "/" stays, as does one a removed
// step ended in ("a/b/.." gives "a/"); a path that comes to nothing gives ".".
std::string NormalPath(std::string_view path);

// True when the text contains neither "/" nor a backslash.
bool HasNoPathSeparator(std::string_view text);

// The extension every generated page takes from the storefront page: "." and
// the extension of the file name in the trimmed "HTML File" (so "." for a name
// without one), ".htm" when "HTML File" is empty.
std::string StorefrontPageExtension(std::string_view html_file);

}  // namespace wareloom

#endif  // WARELOOM_CORE_BASE_PATHS_H_

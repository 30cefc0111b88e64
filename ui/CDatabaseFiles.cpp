// The Motif data object's local-store paths and file tests.
#include "ui/CDatabase.h"

#include "foundation/CFile.h"

namespace {
// The suffix is loaded from the message catalogue, so the names of the temporary files depend on
// that entry.
constexpr uint16_t kMsgTemporary = 4831;  // ".tmp"
}  // namespace

// All four path getters end here, so the permanent and temporary names of a file differ only in
// directory and suffix. With the offline path "/home/u/cal" and the file name "data", the
// permanent path is "/home/u/cal/data".
KDR_String CDatabase::StorePath(bool temporary, const KDR_String& fileName) {
  KDR_String path;
  if (temporary) {
    // The directory is joined to the name as it stands, so it has to end with its own "/";
    // GetDefaultStoreDirectory supplies it that way.
    path = GetDefaultStoreDirectory();
    path += fileName;
    path += KDR_String().LoadString(kMsgTemporary);
    return path;
  }
  path = WithSeparator(GetOfflinePath());
  path += fileName;
  return path;
}

// A directory typed without its separator still names the directory.
KDR_String CDatabase::WithSeparator(const KDR_String& directory) {
  KDR_String path = directory;
  // The empty test comes first because the last character is read at length - 1, which does not
  // exist in an empty string. An empty directory stays empty rather than turning into "/", the
  // root. "a/b" becomes "a/b/", and "a/b/" is left alone, so applying this twice does no harm.
  if (!path.IsEmpty() && path.GetAt(path.GetLength() - 1) != '/') path += '/';
  return path;
}

void CDatabase::CreateLocalStore(const KDR_String& directory) {
  KDR_Database::CreateLocalStore(WithSeparator(directory));
}

KDR_String CDatabase::GetParametersFilePath(bool temporary) {
  return StorePath(temporary, GetParametersFileName());
}

KDR_String CDatabase::GetTimeZonesFilePath(bool temporary) {
  return StorePath(temporary, GetTimeZonesFileName());
}

KDR_String CDatabase::GetDataFilePath(bool temporary) {
  return StorePath(temporary, GetDataFileName());
}

KDR_String CDatabase::GetIndexFilePath(bool temporary) {
  return StorePath(temporary, GetIndexFileName());
}

KDR_String CDatabase::GetDefaultStoreDirectory() {
  KDR_String directory;
  CFile::GetCacheDirectory(directory);
  return directory;
}

// These four tests look at the permanent files only; a leftover temporary file does not make the
// store exist.
bool CDatabase::DataFileExists() { return CFile::Exists(GetDataFilePath(false)); }
bool CDatabase::IndexFileExists() { return CFile::Exists(GetIndexFilePath(false)); }
bool CDatabase::ParametersFileExists() { return CFile::Exists(GetParametersFilePath(false)); }
bool CDatabase::TimeZonesFileExists() { return CFile::Exists(GetTimeZonesFilePath(false)); }

uint32_t CDatabase::RemoveFile(const KDR_String& path) {
  return static_cast<uint32_t>(CFile::RemoveFile(path.GetBuffer()));
}

// The inverse of CFile's writable test, so whatever that test refuses is reported as read-only.
bool CDatabase::IsFileReadOnly(const KDR_String& path) { return !CFile(path).IsWritable(); }

bool CDatabase::FileExists(const KDR_String& path) { return CFile::Exists(path); }

bool CDatabase::EnsureDirectory(const KDR_String& path) { return CFile::EnsureDirectory(path); }

// Files, paths and texts. Paths use "/" as separator; texts are 8-bit and files are read and
// written byte for byte.
#pragma once

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "foundation/ansistring.h"

// Raised when a file operation of the system fails (write, copy, create folder, file in use).
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The default file name of a new drawing ("NONAME.PAT" until the editor sets its translation).
AnsiString DefaultFileName();
void SetDefaultFileName(const AnsiString& name);
// The label of the user's own files in the file dialogs ("[Home]" until the editor sets its
// translation or the login name).
AnsiString HomeLabel();
void SetHomeLabel(const AnsiString& label);

// Whole files.
AnsiString ReadTextFile(const AnsiString& path);  // empty when the file does not exist
AnsiString ReadFileText(const AnsiString& path);
bool WriteTextFile(const AnsiString& path, const AnsiString& text);  // raises EInOutError
AnsiString WriteTempFile(const AnsiString& text, const AnsiString& extension);
void CopyFileOver(const AnsiString& source, const AnsiString& target, bool overwrite);
void CopyFileToFolder(const AnsiString& source, const AnsiString& folder, bool overwrite);
void CopyFileWithExtension(const AnsiString& path, const AnsiString& extension);
void DeleteFileChecked(const AnsiString& path);
bool IsExistingFile(const AnsiString& path);

// Folders.
bool FolderExists(const AnsiString& path);
bool FolderIsEmpty(const AnsiString& path);
bool EnsureFolder(const AnsiString& path);
AnsiString GetCurrentFolder();

// Paths.
AnsiString CombinePath(const AnsiString& a, const AnsiString& b, const AnsiString& c = AnsiString(),
                       const AnsiString& d = AnsiString());
AnsiString CombineFullPath(const AnsiString& a, const AnsiString& b,
                           const AnsiString& c = AnsiString(), const AnsiString& d = AnsiString());
AnsiString PathInFolder(const AnsiString& folder, const AnsiString& name);
AnsiString FullPathOf(const AnsiString& path);
AnsiString GetDirectoryName(const AnsiString& path);
AnsiString ExtractFolderPart(const AnsiString& path);  // before the last "/", "" when none
AnsiString ExtractNamePart(const AnsiString& path);    // after the last "/", the path when none
AnsiString ExtractExtension(const AnsiString& path);   // "." + text after the last dot, "" when none
AnsiString StripExtension(const AnsiString& path, bool nameOnly);
AnsiString ReplaceExtension(const AnsiString& path, const AnsiString& extension);

// Lines and texts.
// Next line (without its line feed, at most 1023 characters) of an open stream; empty at end
// of file, where the stream is also closed.
AnsiString ReadLine(std::ifstream& stream);
// Next "key :: value" (or "key ::: value") line of at most 799 characters; false at end of file.
bool ReadKeyValueLine(std::FILE* file, AnsiString& key, AnsiString& value);
AnsiString RemoveCarriageReturns(const AnsiString& text);
// Field n (from 1) of a line split at delimiter, with double quotes grouping.
AnsiString SplitAtDelimiter(const AnsiString& text, char delimiter, int n);
bool IsPrintableChar(char c);
AnsiString TextBeforeDot(const AnsiString& text);

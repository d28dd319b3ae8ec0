/*
 * Checks an output path against files it must not replace, then writes the output under a
 * temporary name and renames it once complete. createout does not look for conflicts, so
 * outputconflict has to come first; writeout and commitout follow on the same outfile, which
 * carries the handle, the deletion mark and the error text. A failure after createout leaves the
 * handle open, and the destructor then discards the partial file.
 */
#include "host/outfile.h"

#include "common/paths.h"
#include "host/widepath.h"

namespace {

bool samename(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool markfordeletion(HANDLE h, bool deleted)
{
    FILE_DISPOSITION_INFO disposition = {static_cast<BOOLEAN>(deleted)};
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool fail(outfile& out, const std::string& what)
{
    out.error = what + ": " + errortext(GetLastError());
    return false;
}

} // namespace

std::string outputconflict(const std::string& path, const std::vector<guardedfile>& guarded)
{
    const std::wstring full = widefullpath(path);
    if (nameof(full).empty())
        return "names no file";
    fileidentity output, outputfolder;
    const bool exists = identify(full, output);
    if (exists && output.folder)
        return "is a folder";
    // Windows would refuse to replace it only at the end, after all the work; Wine (as Unix
    // renames) would replace it.
    if (exists && output.readonly)
        return "is read-only";
    const bool folderknown = identify(folderof(full), outputfolder);
    for (const guardedfile& g : guarded) {
        const std::wstring other = widefullpath(g.path);
        fileidentity id, folder;
        // A missing file has no identity, so folder and name are compared instead, and only when
        // the output is missing too: if just one of them exists, they cannot be the same file.
        if (identify(other, id)) {
            if (exists && id == output)
                return "is the same file as " + g.role + " (" + g.path + ")";
        } else if (!exists && folderknown && samename(nameof(other), nameof(full)) && identify(folderof(other), folder)
                   && folder == outputfolder) {
            return "would become " + g.role + " (" + g.path + ")";
        }
    }
    return std::string();
}

outfile::~outfile()
{
    if (handle == INVALID_HANDLE_VALUE)
        return;
    // Unmarked here means that the mark failed in createout, or that commitout lifted it and then
    // could not move the file.
    if (!marked)
        markfordeletion(handle, true);
    CloseHandle(handle);
    DeleteFileW(temporary.c_str()); // in case the mark could not be set: nothing is left
}

bool createout(outfile& out, const std::string& path)
{
    out.path = widefullpath(path);
    const std::wstring folder = folderof(out.path);
    const std::wstring stem
        = folder + (folder.back() == L'\\' ? L"" : L"\\") + L"plughost-" + std::to_wstring(GetCurrentProcessId());
    // CREATE_NEW refuses a name already taken, so process 1234 tries plughost-1234-0.partial, then
    // plughost-1234-1.partial; any other error ends the search at once.
    for (int attempt = 0; attempt < 100; attempt++) {
        out.temporary = stem + L"-" + std::to_wstring(attempt) + L".partial";
        // Shared for deletion, so that the move into place works while the handle is open.
        out.handle = CreateFileW(out.temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (out.handle != INVALID_HANDLE_VALUE)
            break;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (out.handle == INVALID_HANDLE_VALUE)
        return fail(out, "cannot create a file in " + utf8text(folder));
    // A failed mark is no error: commitout then has none to lift, and the destructor tries again.
    out.marked = markfordeletion(out.handle, true);
    return true;
}

bool writeout(outfile& out, const void* bytes, size_t count)
{
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        // WriteFile takes a 32-bit count, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        DWORD want = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count), written = 0;
        if (!WriteFile(out.handle, p, want, &written, nullptr) || written != want) {
            // A short write may set no error code; this one gives fail a reason to report.
            if (written != want && GetLastError() == ERROR_SUCCESS)
                SetLastError(ERROR_DISK_FULL);
            return fail(out, "writing " + utf8text(out.temporary) + " failed");
        }
        p += written;
        count -= written;
    }
    return true;
}

bool commitout(outfile& out)
{
    if (!FlushFileBuffers(out.handle))
        return fail(out, "flushing " + utf8text(out.temporary) + " failed");
    if (out.marked && !markfordeletion(out.handle, false))
        return fail(out, "cannot keep " + utf8text(out.temporary));
    // Cleared before the move, so that the destructor marks the file again if the move fails.
    out.marked = false;
    if (!MoveFileExW(out.temporary.c_str(), out.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(out, "cannot put the output in place as " + utf8text(out.path));
    CloseHandle(out.handle);
    // Tells the destructor that nothing is left to discard.
    out.handle = INVALID_HANDLE_VALUE;
    return true;
}

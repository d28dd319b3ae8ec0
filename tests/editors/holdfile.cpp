// Holds a file open without sharing, as a virus scanner or a backup tool does for a moment,
// until its standard input ends: a helper of the editors' tests.
//   holdfile <path>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // The test looks for the hold by opening the file itself now and then; an open of ours that
    // meets one of those tries again.
    HANDLE f = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 500; tries++) {
        f = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        Sleep(10);
    }
    if (f == INVALID_HANDLE_VALUE)
        return 1;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char c;
    DWORD n = 0;
    while (ReadFile(in, &c, 1, &n, nullptr) && n > 0) { }
    CloseHandle(f);
    return 0;
}

/* The Win32 resource calls as a command line tool, the reference our PE
 * resource reader and writer are checked against under Wine. Built with
 * mingw-w64 as a Windows program; the storage tests also use copies of it as
 * the real executables they store resources into.
 *
 *   win32_resources put EXE TYPE NAME FILE   stores FILE's bytes as the
 *       resource (BeginUpdateResourceA, UpdateResourceA with the neutral
 *       language, EndUpdateResourceA)
 *   win32_resources get EXE TYPE NAME OUT    writes the resource of EXE,
 *       loaded as a data file, to OUT (FindResourceA, LoadResource,
 *       SizeofResource, LockResource)
 *   win32_resources self TYPE NAME OUT       the same for the running program
 *
 * TYPE and NAME are passed on as they are ("#24" names the number 24).
 * Exit codes: 0 done, 1 usage, 2 a file could not be read or written,
 * 3 the resource was not found, 4 a resource call failed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static int fail(int code, const char* what) {
    fprintf(stderr, "win32_resources: %s (error %lu)\n", what, (unsigned long)GetLastError());
    return code;
}

/* Reads the whole file into a new buffer; NULL when it cannot be read. */
static char* readFile(const char* path, DWORD* size) {
    FILE* file = fopen(path, "rb");
    char* bytes = NULL;
    long length;
    if (file == NULL)
        return NULL;
    if (fseek(file, 0, SEEK_END) == 0 && (length = ftell(file)) >= 0 &&
        fseek(file, 0, SEEK_SET) == 0 && (bytes = malloc((size_t)length + 1)) != NULL &&
        fread(bytes, 1, (size_t)length, file) == (size_t)length) {
        *size = (DWORD)length;
    } else {
        free(bytes);
        bytes = NULL;
    }
    fclose(file);
    return bytes;
}

static int put(const char* executable, const char* type, const char* name, const char* path) {
    DWORD size = 0;
    char* bytes = readFile(path, &size);
    HANDLE update;
    if (bytes == NULL)
        return fail(2, "cannot read the data file");
    update = BeginUpdateResourceA(executable, FALSE);
    if (update == NULL) {
        free(bytes);
        return fail(4, "BeginUpdateResourceA failed");
    }
    if (!UpdateResourceA(update, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), bytes,
                         size)) {
        EndUpdateResourceA(update, TRUE);
        free(bytes);
        return fail(4, "UpdateResourceA failed");
    }
    free(bytes);
    return EndUpdateResourceA(update, FALSE) ? 0 : fail(4, "EndUpdateResourceA failed");
}

static int get(HMODULE module, const char* type, const char* name, const char* path) {
    HRSRC resource = FindResourceA(module, name, type);
    HGLOBAL loaded;
    const void* bytes;
    DWORD size;
    FILE* out;
    if (resource == NULL)
        return fail(3, "FindResourceA found nothing");
    size = SizeofResource(module, resource);
    loaded = LoadResource(module, resource);
    bytes = loaded != NULL ? LockResource(loaded) : NULL;
    if (bytes == NULL && size != 0)
        return fail(4, "LoadResource or LockResource failed");
    out = fopen(path, "wb");
    if (out == NULL || fwrite(bytes, 1, size, out) != size || fclose(out) != 0)
        return fail(2, "cannot write the output file");
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 6 && strcmp(argv[1], "put") == 0)
        return put(argv[2], argv[3], argv[4], argv[5]);
    if (argc == 6 && strcmp(argv[1], "get") == 0) {
        HMODULE module = LoadLibraryExA(argv[2], NULL, LOAD_LIBRARY_AS_DATAFILE);
        int code;
        if (module == NULL)
            return fail(4, "LoadLibraryExA failed");
        code = get(module, argv[3], argv[4], argv[5]);
        FreeLibrary(module);
        return code;
    }
    if (argc == 5 && strcmp(argv[1], "self") == 0)
        return get(GetModuleHandleA(NULL), argv[2], argv[3], argv[4]);
    fprintf(stderr, "usage: win32_resources put EXE TYPE NAME FILE | get EXE TYPE NAME OUT | "
                    "self TYPE NAME OUT\n");
    return 1;
}

/*
 * verify-flights: checks every IGC file named on its command line in one process, as
 * logverif checks one, through the C API of liblogtools. It prints one line per file,
 *
 *     NAME RESULT EXIT-CODE
 *
 * (RESULT is PASSED, FAILED or ERROR; EXIT-CODE is the code logverif ends with for that
 * file) and ends with 0 when every file passed, else with 1; with 2 when it is called
 * wrongly or the key file cannot be read.
 *
 * Usage: verify-flights --keys TRUSTED-KEYS-FILE IGC-FILE...
 */
#include <logtools/logtools.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The whole file in memory; NULL when it cannot be read. */
static unsigned char* read_file(const char* path, size_t* size)
{
    FILE* file = fopen(path, "rb");
    unsigned char* bytes = NULL;
    size_t capacity = 0;
    *size = 0;
    if (file == NULL) return NULL;
    for (;;) {
        if (*size == capacity) {
            size_t larger = capacity == 0 ? 65536 : capacity * 2;
            unsigned char* grown = realloc(bytes, larger);
            if (grown == NULL) break;
            bytes = grown;
            capacity = larger;
        }
        size_t count = fread(bytes + *size, 1, capacity - *size, file);
        *size += count;
        if (count == 0) break;
    }
    if (ferror(file) || (!feof(file))) {
        free(bytes);
        bytes = NULL;
    } else if (bytes == NULL) {
        bytes = malloc(1); /* an empty file */
    }
    fclose(file);
    return bytes;
}

/* The file's line; 1 when it did not pass. */
static int verify_one(const char* path, const logtools_keys* keys)
{
    size_t size = 0;
    unsigned char* bytes = read_file(path, &size);
    if (bytes == NULL) {
        printf("%s ERROR %d\n", path, LOGTOOLS_EXIT_CANNOT_OPEN);
        return 1;
    }
    logtools_verdict* verdict = logtools_verify(bytes, size, path, keys);
    free(bytes);
    if (verdict == NULL) {
        printf("%s ERROR %d\n", path, LOGTOOLS_EXIT_NO_MEMORY);
        return 1;
    }
    const int code = logtools_verdict_exit_code(verdict);
    printf("%s %s %d\n", path, logtools_verdict_result(verdict), code);
    logtools_verdict_free(verdict);
    return code == LOGTOOLS_EXIT_OK ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc < 4 || strcmp(argv[1], "--keys") != 0) {
        fprintf(stderr, "usage: %s --keys TRUSTED-KEYS-FILE IGC-FILE...\n", argv[0]);
        return 2;
    }
    logtools_status status = LOGTOOLS_STATUS_OK;
    logtools_keys* keys = logtools_keys_from_file(argv[2], &status);
    if (keys == NULL) {
        fprintf(stderr, "%s: cannot read the key file %s (status %d)\n", argv[0], argv[2], (int)status);
        return 2;
    }
    size_t warnings_length = 0;
    const char* warnings = logtools_keys_warnings(keys, &warnings_length);
    fwrite(warnings, 1, warnings_length, stderr);

    int failed = 0;
    for (int i = 3; i < argc; ++i) failed |= verify_one(argv[i], keys);
    logtools_keys_free(keys);
    return failed;
}

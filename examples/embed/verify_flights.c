/*
 * verify-flights: checks every IGC file named on its command line in one process, as
 * logverif checks one, through the C API of liblogtools. It prints one line per file,
 *
 *     NAME RESULT EXIT-CODE
 *
 * (RESULT is PASSED, FAILED or ERROR; EXIT-CODE is the code logverif ends with for that
 * file) and ends with 0 when every file passed, else with 1; with 2 when it is called
 * wrongly, the key file cannot be read or memory runs out at the start.
 *
 * Usage: verify-flights --keys TRUSTED-KEYS-FILE IGC-FILE...
 */
#include <logtools/logtools.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A buffer kept from file to file, so that its memory is reused and not taken anew. */
struct buffer {
    unsigned char* bytes;
    size_t capacity;
};

/* The whole file into `buffer`, grown as needed; 0 when it cannot be read. */
static int read_file(const char* path, struct buffer* buffer, size_t* size)
{
    FILE* file = fopen(path, "rb");
    int read = 1;
    *size = 0;
    if (file == NULL) return 0;
    setvbuf(file, NULL, _IONBF, 0); /* read straight into the buffer */
    for (;;) {
        if (*size == buffer->capacity) {
            size_t larger = buffer->capacity == 0 ? 1u << 20 : buffer->capacity * 2;
            unsigned char* grown = realloc(buffer->bytes, larger);
            if (grown == NULL) {
                read = 0;
                break;
            }
            buffer->bytes = grown;
            buffer->capacity = larger;
        }
        size_t count = fread(buffer->bytes + *size, 1, buffer->capacity - *size, file);
        *size += count;
        if (count == 0) break;
    }
    if (ferror(file) || !feof(file)) read = 0;
    fclose(file);
    return read;
}

/* The file's line; 1 when it did not pass. */
static int verify_one(const char* path, logtools_verifier* verifier, const logtools_keys* keys, struct buffer* buffer)
{
    size_t size = 0;
    if (!read_file(path, buffer, &size)) {
        printf("%s ERROR %d\n", path, LOGTOOLS_EXIT_CANNOT_OPEN);
        return 1;
    }
    logtools_verdict* verdict = logtools_verifier_verify(verifier, buffer->bytes, size, path, keys);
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

    /* One verifier for all files: each verification reuses the memory of the one before. */
    logtools_verifier* verifier = logtools_verifier_new();
    if (verifier == NULL) {
        fprintf(stderr, "%s: out of memory\n", argv[0]);
        logtools_keys_free(keys);
        return 2;
    }
    struct buffer buffer = {NULL, 0};
    int failed = 0;
    for (int i = 3; i < argc; ++i) failed |= verify_one(argv[i], verifier, keys, &buffer);
    free(buffer.bytes);
    logtools_verifier_free(verifier);
    logtools_keys_free(keys);
    return failed;
}

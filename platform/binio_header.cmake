# make_binio_header(BINIO_SOURCE OUTPUT): libbinio's binio.h made from its template with the
# values Debian's own build of the library gives it, for the builds that compile the player from
# its source (the page, the Windows DLLs).
function(make_binio_header binio_source output)
    set(ENABLE_STRING 1)
    set(ENABLE_IOSTREAM 1)
    set(ISO_STDLIB 1)
    set(WITH_MATH 1)
    set(TYPE_INT "long long")
    set(TYPE_FLOAT "long double")
    configure_file(${binio_source}/src/binio.h.in ${output} @ONLY)
endfunction()

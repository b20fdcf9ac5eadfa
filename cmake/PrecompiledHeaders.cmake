# Precompiled headers: the Qt, standard and GoogleTest headers that nearly every file of a kind of
# target includes are compiled once for that kind instead of once per file, which halves the time
# a test file takes to compile. Each kind has one owner target, and the targets of that kind
# reuse its header (they share its compile flags, which a reuse requires).
#
# The headers are included into every file of those targets, so a file that forgets an include of
# its own still compiles; a build with -DKUVERO_PCH=OFF shows it.
option(KUVERO_PCH "Compile the common headers once per kind of target" ON)

set(kv_pch_core <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QString> <QStringList>
    <QVariant> <functional> <memory> <optional> <vector>)
set(kv_pch_widgets <QApplication> <QDialog> <QLabel> <QWidget>)
set(kv_pch_tests <gtest/gtest.h> <gmock/gmock.h> <QCoreApplication> <QDeadlineTimer> <QProcess>
    <QTemporaryDir> <QThread>)

# kv_pch_owner(owner libraries... HEADERS headers...): an object library that compiles nothing but
# the precompiled header, with the flags of a target that links the libraries given.
function(kv_pch_owner owner)
    cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
    set(source ${CMAKE_BINARY_DIR}/pch/${owner}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own file.\n")
    add_library(${owner} OBJECT EXCLUDE_FROM_ALL ${source})
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    target_link_libraries(${owner} PRIVATE ${ARG_UNPARSED_ARGUMENTS})
    if(KUVERO_PCH)
        target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
    endif()
endfunction()

# kv_use_pch(target owner): the target's C++ files include the owner's precompiled header.
function(kv_use_pch target owner)
    if(KUVERO_PCH)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()

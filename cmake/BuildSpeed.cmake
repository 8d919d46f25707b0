# What makes the build faster, in one place; focarix_speed_up_build() runs last in the
# top CMakeLists.txt, once every target and its links are known, so that new targets
# need nothing of their own.
#
# Precompiled Qt headers (FOCARIX_PCH). Four small donor libraries compile the headers
# once each: the libraries and programs on Qt Core, those on Qt Widgets, and the same two
# for the QtTest programs. Every other target reuses the donor of its kind (REUSE_FROM),
# which needs the compiler flags and the macros the headers test to be the donor's: the
# kinds follow the QT_*_LIB macros that QtTest's headers look at, and -Winvalid-pch (an
# error in CI) stops the build where a target would quietly compile without its header.
#
# Line tables only for the QtTest programs' own sources (FOCARIX_LIGHT_TEST_DEBUG): their
# full debug information took a third of their compile time; a failure still shows file
# and line, and the libraries they test keep it all.
#
# Unity builds (FOCARIX_UNITY): the static libraries of src/ compile their sources a few
# to a file. A library whose files keep file-local helpers of the same name sets
# UNITY_BUILD OFF itself and is left alone.

set(FOCARIX_PCH_CORE
    <algorithm> <functional> <memory> <optional> <utility> <vector>
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDate> <QtCore/QDateTime> <QtCore/QDir>
    <QtCore/QElapsedTimer> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QList>
    <QtCore/QLocale> <QtCore/QMap> <QtCore/QObject> <QtCore/QPointer> <QtCore/QProcess>
    <QtCore/QRegularExpression> <QtCore/QSaveFile> <QtCore/QSet> <QtCore/QStandardPaths>
    <QtCore/QString> <QtCore/QStringList> <QtCore/QTemporaryDir> <QtCore/QTextStream>
    <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant> <QtCore/QtEndian>)
set(FOCARIX_PCH_WIDGETS
    <QtGui/QKeyEvent> <QtGui/QAction> <QtWidgets/QAbstractButton> <QtWidgets/QApplication>
    <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QDialog> <QtWidgets/QFormLayout>
    <QtWidgets/QGridLayout> <QtWidgets/QGroupBox> <QtWidgets/QHBoxLayout> <QtWidgets/QHeaderView>
    <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QMenu> <QtWidgets/QPlainTextEdit>
    <QtWidgets/QProgressBar> <QtWidgets/QPushButton> <QtWidgets/QRadioButton> <QtWidgets/QStyle>
    <QtWidgets/QTableView> <QtWidgets/QTableWidget> <QtWidgets/QToolButton> <QtWidgets/QVBoxLayout>
    <QtWidgets/QWidget>)
# qtest.h itself stays out: it looks at QT_NETWORK_LIB, which only some tests have.
set(FOCARIX_PCH_TEST <QtTest/qtestcase.h> <QtTest/qtestdata.h> <QtTest/qsignalspy.h>)
set(FOCARIX_PCH_TEST_WIDGETS <QtTest/qtestevent.h>)

# The kind of precompiled header TARGET can use, or "" for none: core, widgets, test or
# test_widgets, from the Qt modules whose macros reach its sources.
function(_focarix_target_kind target out)
    set(kind "")
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        set(${out} "" PARENT_SCOPE)
        return()
    endif()
    get_target_property(pending ${target} LINK_LIBRARIES)
    if(NOT pending)
        set(pending "")
    endif()
    set(seen "")
    set(config FALSE)
    set(widgets FALSE)
    set(qttest FALSE)
    while(pending)
        list(POP_FRONT pending lib)
        # Only usage requirements carry the macros: $<LINK_ONLY:…> and other expressions
        # (and the markers of links made from another folder) do not.
        if(lib MATCHES "^\\$<|^::@" OR lib IN_LIST seen OR NOT TARGET ${lib})
            continue()
        endif()
        list(APPEND seen ${lib})
        get_target_property(aliased ${lib} ALIASED_TARGET)
        if(aliased)
            set(lib ${aliased})
        endif()
        if(lib STREQUAL "focarix_config")
            set(config TRUE)
        elseif(lib MATCHES "^Qt6::Widgets$|^Qt6Widgets")
            set(widgets TRUE)
        elseif(lib MATCHES "^Qt6::Test$|^Qt6Test")
            set(qttest TRUE)
        endif()
        get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
        if(more)
            list(APPEND pending ${more})
        endif()
    endwhile()
    if(config)
        if(qttest AND widgets)
            set(kind test_widgets)
        elseif(qttest)
            set(kind test)
        elseif(widgets)
            set(kind widgets)
        else()
            set(kind core)
        endif()
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

function(_focarix_build_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _focarix_build_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_focarix_light_test_debug target)
    if(FOCARIX_LIGHT_TEST_DEBUG)
        set_target_properties(${target} PROPERTIES FOCARIX_LIGHT_DEBUG ON)
    endif()
endfunction()

function(_focarix_light_test_debug_all targets)
    foreach(target IN LISTS targets)
        _focarix_target_kind(${target} kind)
        if(kind MATCHES "^test")
            _focarix_light_test_debug(${target})
        endif()
    endforeach()
endfunction()

function(_focarix_pch_undefine_test_paths target)
    # Qt's test library defines the test's own source and build folders for QFINDTESTDATA,
    # different in every test folder, and QtTest's headers look at them. Our tests find
    # their data through FOCARIX_TEST_DATA; without the folders one header serves them all.
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

function(_focarix_unity_libraries targets)
    if(NOT FOCARIX_UNITY OR DEFINED CMAKE_UNITY_BUILD)
        return()
    endif()
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(src_dir ${target} SOURCE_DIR)
        get_target_property(unity ${target} UNITY_BUILD)
        if(type STREQUAL "STATIC_LIBRARY" AND src_dir MATCHES "^${CMAKE_SOURCE_DIR}/src/"
                AND unity STREQUAL "unity-NOTFOUND")
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
        endif()
    endforeach()
endfunction()

# The donor focarix_pch_KIND: an object library of one empty file that only compiles
# the headers, with the flags of our targets of that kind.
function(_focarix_pch_donor kind anchor)
    cmake_parse_arguments(D "" "" "LIBS;HEADERS" ${ARGN})
    add_library(focarix_pch_${kind} OBJECT ${anchor})
    set_target_properties(focarix_pch_${kind} PROPERTIES AUTOMOC OFF)
    target_link_libraries(focarix_pch_${kind} PRIVATE focarix_config ${D_LIBS})
    target_precompile_headers(focarix_pch_${kind} PRIVATE ${D_HEADERS})
    if(kind MATCHES "^test")
        _focarix_pch_undefine_test_paths(focarix_pch_${kind})
        _focarix_light_test_debug(focarix_pch_${kind})
    endif()
endfunction()

function(_focarix_precompile_headers targets)
    if(NOT FOCARIX_PCH)
        return()
    endif()
    set(anchor ${CMAKE_BINARY_DIR}/focarix_pch_anchor.cpp)
    file(CONFIGURE OUTPUT ${anchor} CONTENT "// The precompiled headers' own translation unit.\n")
    _focarix_pch_donor(core ${anchor} LIBS Qt6::Core HEADERS ${FOCARIX_PCH_CORE})
    set(kinds core)
    if(TARGET Qt6::Widgets)
        _focarix_pch_donor(widgets ${anchor} LIBS Qt6::Core Qt6::Widgets
            HEADERS ${FOCARIX_PCH_CORE} ${FOCARIX_PCH_WIDGETS})
        list(APPEND kinds widgets)
    endif()
    if(TARGET Qt6::Test)
        _focarix_pch_donor(test ${anchor} LIBS Qt6::Core Qt6::Test HEADERS ${FOCARIX_PCH_CORE} ${FOCARIX_PCH_TEST})
        list(APPEND kinds test)
        if(TARGET Qt6::Widgets)
            _focarix_pch_donor(test_widgets ${anchor} LIBS Qt6::Core Qt6::Widgets Qt6::Test
                HEADERS ${FOCARIX_PCH_CORE} ${FOCARIX_PCH_WIDGETS} ${FOCARIX_PCH_TEST} ${FOCARIX_PCH_TEST_WIDGETS})
            list(APPEND kinds test_widgets)
        endif()
    endif()

    foreach(target IN LISTS targets)
        _focarix_target_kind(${target} kind)
        if(NOT kind OR NOT kind IN_LIST kinds)
            continue()
        endif()
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(own OR reused)
            continue()
        endif()
        target_precompile_headers(${target} REUSE_FROM focarix_pch_${kind})
        # The file of AUTOMOC's output is empty where the sources include their own .moc:
        # loading the header would cost more than it saves.
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            get_target_property(bin_dir ${target} BINARY_DIR)
            set_source_files_properties(${bin_dir}/${target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
        if(kind MATCHES "^test")
            _focarix_pch_undefine_test_paths(${target})
        endif()
    endforeach()
endfunction()

function(focarix_speed_up_build)
    _focarix_build_targets(${CMAKE_SOURCE_DIR} targets)
    _focarix_unity_libraries("${targets}")
    _focarix_light_test_debug_all("${targets}")
    _focarix_precompile_headers("${targets}")
endfunction()

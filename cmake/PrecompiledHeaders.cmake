# Precompiled Qt headers shared by every target of ours (FOCARIX_PCH).
#
# Four small donor libraries compile the headers once each: the libraries and programs
# on Qt Core, those on Qt Widgets, and the same two for the QtTest programs. Every other
# target reuses the donor of its kind (REUSE_FROM), which needs the compiler flags and
# the macros the headers test to be the same as the donor's: the kinds follow the
# QT_*_LIB macros that QtTest's headers look at, and -Winvalid-pch (with -Werror in CI)
# fails the build where a target would silently compile without its header.
#
# focarix_precompile_headers() runs last in the top CMakeLists.txt, once every target and
# its links are known, so that new targets need nothing of their own.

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
function(_focarix_pch_kind target out)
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

function(_focarix_pch_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _focarix_pch_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_focarix_pch_undefine_test_paths target)
    # Qt's test library defines the test's own source and build folders for QFINDTESTDATA,
    # different in every test folder, and QtTest's headers look at them. Our tests find
    # their data through FOCARIX_TEST_DATA; without the folders one header serves them all.
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

function(focarix_precompile_headers)
    if(NOT FOCARIX_PCH)
        return()
    endif()
    set(anchor ${CMAKE_BINARY_DIR}/focarix_pch_anchor.cpp)
    file(WRITE ${anchor} "// The precompiled headers' own translation unit.\n")
    set(donor_core focarix_pch_core)
    set(donor_widgets focarix_pch_widgets)
    set(donor_test focarix_pch_test)
    set(donor_test_widgets focarix_pch_test_widgets)

    _focarix_pch_targets(${CMAKE_SOURCE_DIR} targets)

    add_library(focarix_pch_core OBJECT ${anchor})
    target_link_libraries(focarix_pch_core PRIVATE focarix_config Qt6::Core)
    target_precompile_headers(focarix_pch_core PRIVATE ${FOCARIX_PCH_CORE})
    set(kinds core)
    if(TARGET Qt6::Widgets)
        add_library(focarix_pch_widgets OBJECT ${anchor})
        target_link_libraries(focarix_pch_widgets PRIVATE focarix_config Qt6::Core Qt6::Widgets)
        target_precompile_headers(focarix_pch_widgets PRIVATE ${FOCARIX_PCH_CORE} ${FOCARIX_PCH_WIDGETS})
        list(APPEND kinds widgets)
    endif()
    if(TARGET Qt6::Test)
        add_library(focarix_pch_test OBJECT ${anchor})
        target_link_libraries(focarix_pch_test PRIVATE focarix_config Qt6::Core Qt6::Test)
        target_precompile_headers(focarix_pch_test PRIVATE ${FOCARIX_PCH_CORE} ${FOCARIX_PCH_TEST})
        _focarix_pch_undefine_test_paths(focarix_pch_test)
        list(APPEND kinds test)
        if(TARGET Qt6::Widgets)
            add_library(focarix_pch_test_widgets OBJECT ${anchor})
            target_link_libraries(focarix_pch_test_widgets PRIVATE focarix_config Qt6::Core Qt6::Widgets Qt6::Test)
            target_precompile_headers(focarix_pch_test_widgets PRIVATE
                ${FOCARIX_PCH_CORE} ${FOCARIX_PCH_WIDGETS} ${FOCARIX_PCH_TEST} ${FOCARIX_PCH_TEST_WIDGETS})
            _focarix_pch_undefine_test_paths(focarix_pch_test_widgets)
            list(APPEND kinds test_widgets)
        endif()
    endif()

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(src_dir ${target} SOURCE_DIR)
        get_target_property(unity ${target} UNITY_BUILD)
        if(FOCARIX_UNITY AND NOT DEFINED CMAKE_UNITY_BUILD AND unity STREQUAL "unity-NOTFOUND"
                AND type STREQUAL "STATIC_LIBRARY" AND src_dir MATCHES "^${CMAKE_SOURCE_DIR}/src/")
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
        endif()
        _focarix_pch_kind(${target} kind)
        if(NOT kind OR NOT kind IN_LIST kinds)
            continue()
        endif()
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(own OR reused)
            continue()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${donor_${kind}})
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

# Install layout and the Debian package.
#
# The game finds its sprites under data/images relative to the working directory, so the
# real binary is kept out of PATH and a launcher script in the games folder changes into
# the data folder first. All folders are relative to the install prefix, so a packager can
# move them and `cmake --install --prefix` or DESTDIR relocate the whole tree.
include(GNUInstallDirs)

set(WOBBLEBOOM_GAMES_BINDIR "games" CACHE STRING
  "Folder for the launcher, relative to the prefix (the games binary folder)")
set(WOBBLEBOOM_GAMES_LIBEXECDIR "lib/games/wobbleboom" CACHE STRING
  "Folder for the real game binary, relative to the prefix")
set(WOBBLEBOOM_GAMES_DATADIR "share/games/wobbleboom" CACHE STRING
  "Folder that holds data/images, relative to the prefix")

set(WOBBLEBOOM_SPRITES
  title.png cannon.png bullet.png wheel1.png wheel2.png wheel3.png baddie1.png panel.png
  axis.png tnt.png fuse.png detonator.png plunger.png letters.png letters-yellow.png
  numbers.png numbers-yellow.png)
set(WOBBLEBOOM_ICON_SIZES 48x48 128x128)

foreach(wb_dir BINDIR LIBEXECDIR DATADIR)
  if(IS_ABSOLUTE "${WOBBLEBOOM_GAMES_${wb_dir}}")
    set(wb_full_${wb_dir} "${WOBBLEBOOM_GAMES_${wb_dir}}")
  else()
    set(wb_full_${wb_dir} "${CMAKE_INSTALL_PREFIX}/${WOBBLEBOOM_GAMES_${wb_dir}}")
  endif()
endforeach()
# The launcher tries these relative paths first: they hold wherever the tree is unpacked.
file(RELATIVE_PATH WOBBLEBOOM_LAUNCHER_TO_DATA "${wb_full_BINDIR}" "${wb_full_DATADIR}")
file(RELATIVE_PATH WOBBLEBOOM_LAUNCHER_TO_GAME "${wb_full_BINDIR}" "${wb_full_LIBEXECDIR}/wobbleboom")
file(RELATIVE_PATH WOBBLEBOOM_LAUNCHER_TO_REPLAY "${wb_full_BINDIR}" "${wb_full_LIBEXECDIR}/wobbleboom-replay")
if(WOBBLEBOOM_LAUNCHER_TO_DATA STREQUAL "")
  set(WOBBLEBOOM_LAUNCHER_TO_DATA ".")
endif()
set(WOBBLEBOOM_DATA_PATH "${wb_full_DATADIR}")
set(WOBBLEBOOM_GAME_PATH "${wb_full_LIBEXECDIR}/wobbleboom")
set(WOBBLEBOOM_REPLAY_PATH "${wb_full_LIBEXECDIR}/wobbleboom-replay")
foreach(wb_launcher wobbleboom wobbleboom-replay)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${wb_launcher}.in
    ${PROJECT_BINARY_DIR}/packaging/${wb_launcher} @ONLY)
endforeach()

install(TARGETS wobbleboom wobbleboom-replay RUNTIME DESTINATION ${WOBBLEBOOM_GAMES_LIBEXECDIR})
# The world's board: a server for an operator (sbin, section 8), run by its systemd unit as a
# user of its own; the package ships the unit without starting it.
install(TARGETS wobbleboom-board RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})
# A stripped install (cpack, `cmake --install --strip`) also drops the compilers' notes in
# .comment, as Debian's own packages do.
foreach(wb_program ${WOBBLEBOOM_GAMES_LIBEXECDIR}/wobbleboom ${WOBBLEBOOM_GAMES_LIBEXECDIR}/wobbleboom-replay
                   ${CMAKE_INSTALL_SBINDIR}/wobbleboom-board)
  if(IS_ABSOLUTE "${wb_program}")
    set(wb_installed_game "${wb_program}")
  else()
    set(wb_installed_game "\${CMAKE_INSTALL_PREFIX}/${wb_program}")
  endif()
  if(CMAKE_OBJCOPY)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}${wb_installed_game}\" RESULT_VARIABLE wb_result)
        if(NOT wb_result EQUAL 0)
          message(FATAL_ERROR \"objcopy could not drop .comment from ${wb_installed_game}\")
        endif()
      endif()")
  endif()
endforeach()
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/wobbleboom ${PROJECT_BINARY_DIR}/packaging/wobbleboom-replay
  DESTINATION ${WOBBLEBOOM_GAMES_BINDIR})

list(TRANSFORM WOBBLEBOOM_SPRITES PREPEND ${PROJECT_SOURCE_DIR}/data/images/
  OUTPUT_VARIABLE wb_sprite_files)
install(FILES ${wb_sprite_files} DESTINATION ${WOBBLEBOOM_GAMES_DATADIR}/data/images)

foreach(wb_size ${WOBBLEBOOM_ICON_SIZES})
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${wb_size}/wobbleboom.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${wb_size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/wobbleboom.desktop
  ${PROJECT_SOURCE_DIR}/packaging/wobbleboom-replay.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
# The replays' own file type, told by its name and by the file's first bytes.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/wobbleboom-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages RENAME wobbleboom.xml)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.wobbleboom.Wobbleboom.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
set(WOBBLEBOOM_SYSTEMD_UNITDIR "lib/systemd/system" CACHE STRING
  "Folder for the board's systemd unit, relative to the prefix")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/wobbleboom-board.service DESTINATION ${WOBBLEBOOM_SYSTEMD_UNITDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME wobbleboom)

# Debian wants manual pages and the changelog compressed; elsewhere the plain files serve as
# well. They are compressed while configuring, so that installing after building only the game
# finds them.
find_program(WOBBLEBOOM_GZIP gzip)
function(wb_compressed source result)
  set(${result} ${source} PARENT_SCOPE)
  if(NOT WOBBLEBOOM_GZIP)
    return()
  endif()
  get_filename_component(wb_name ${source} NAME)
  set(wb_target ${PROJECT_BINARY_DIR}/packaging/${wb_name}.gz)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND ${WOBBLEBOOM_GZIP} -9 -n -c ${source}
    OUTPUT_FILE ${wb_target} RESULT_VARIABLE wb_gzip_result)
  if(NOT wb_gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  set(${result} ${wb_target} PARENT_SCOPE)
endfunction()
foreach(wb_page wobbleboom.6 wobbleboom-replay.6 wobbleboom-board.8)
  wb_compressed(${PROJECT_SOURCE_DIR}/packaging/${wb_page} wb_manpage)
  string(REGEX REPLACE "^.*\\." "man" wb_section ${wb_page})
  install(FILES ${wb_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/${wb_section})
endforeach()

# The package's version is the project's; the changelog's newest entry must name it.
set(wb_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${wb_changelog} wb_newest LIMIT_COUNT 1)
if(NOT wb_newest MATCHES "^wobbleboom \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${wb_changelog} starts with \"${wb_newest}\", not version ${PROJECT_VERSION}")
endif()
wb_compressed(${wb_changelog} wb_changelog)
install(FILES ${wb_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wobbleboom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Wobbleboom developers")
set(CPACK_PACKAGE_CONTACT "Wobbleboom developers <wobbleboom@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "balancing arcade game with a cannon on a seesaw")
set(CPACK_PACKAGE_DESCRIPTION
  "A plank balances on a TNT crate. Drive a cannon along it and shoot the weights\nthat drop from above: every weight that lands loads the plank, and an end that\nsinks onto its detonator blows the screen apart. Single-screen game in a\n640x480 window, played with the keyboard or the mouse.\n.\nAlso wobbleboom-board, a server for the world's board: it ranks games sent to\nit only after playing each one back with the game's own rules.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME wobbleboom)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Wobbleboom developers <wobbleboom@example.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://wobbleboom.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

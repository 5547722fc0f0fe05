# What Asyncify leaves alone in the page's program, and the check that keeps that list true.
#
# Asyncify instruments what can be on the stack when a wait suspends. The GIF recorder and its
# files, the DOS
# files (reading one only looks for input, never waits), memory allocation and the standard
# library's containers, strings, streams, locales and files never are (std::function is: the PC
# runs the program through one), and stay as they are. Each pattern must match a function of the
# build: the link fails on one that matches nothing, so that a renamed function cannot leave a
# pattern behind that quietly does nothing.
set(tolmerak_never_waiting
    "tolmerak::Gif*" "tolmerak::Lzw*" "tolmerak::GlobalTable*" "tolmerak::CanvasPicture*"
    "tolmerak::(anonymous namespace)::GifRecorder*" "tolmerak::ReplacingFile*" "tolmerak::TextFile*"
    "tolmerak::DosFiles*" "tolmerak::OpenBeneath*" "tolmerak::PagePicture*" "tolmerak_*"
    "tolmerak::(anonymous namespace)::Utf8AsCp865*" "std::__2::__deque*" "std::__2::vector*"
    "std::__2::__split_buffer*" "operator new*" "std::__2::basic_*" "std::__2::__fs*")

# Links `target` with the list above as its Asyncify remove-list, through a launcher that fails
# the link (and removes what it wrote) when emscripten reports a pattern that matched nothing.
function(tolmerak_asyncify_remove_list target)
  list(TRANSFORM tolmerak_never_waiting PREPEND "'" OUTPUT_VARIABLE quoted)
  list(TRANSFORM quoted APPEND "'")
  list(JOIN quoted "," patterns)
  target_link_options(${target} PRIVATE "-sASYNCIFY_REMOVE=[${patterns}]")
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
               sh "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/asyncify_link_check.sh")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
               "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/asyncify_link_check.sh")
endfunction()

# The layers of the program, lowest first. Each is a folder and a static
# library that links only the layers before it; .ci/layers.sh reads this
# list to check that every include points downwards.
set(QUILLET_LAYERS platform text lists console_seam ending parallel storage bases console engine run)
list(GET QUILLET_LAYERS -1 QUILLET_TOP_LAYER)

# quillet_layer(NAME SOURCE...): the static library of layer NAME, linked to
# the layer just below it in QUILLET_LAYERS and so, through it, to every layer
# below. No list but this one names the order.
function(quillet_layer name)
  list(FIND QUILLET_LAYERS ${name} index)
  if(index LESS 0)
    message(FATAL_ERROR "${name} is not a layer of QUILLET_LAYERS")
  endif()
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC quillet_settings)
  if(index GREATER 0)
    math(EXPR below "${index} - 1")
    list(GET QUILLET_LAYERS ${below} lower)
    target_link_libraries(${name} PUBLIC ${lower})
  endif()
endfunction()

# Links the whole of a layer's library, every object of it, with nothing but
# the libraries it names: a call into a layer above then fails to link, also
# when the program itself would pull the called object in anyway. (CMake
# before 3.24 cannot link a library whole in a portable way: no check there.)
function(quillet_check_layer_links layer)
  if(CMAKE_VERSION VERSION_LESS 3.24)
    return()
  endif()
  set(stub ${PROJECT_BINARY_DIR}/layer_link_check_main.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "int main() { return 0; }\n")
  endif()
  add_executable(${layer}_links_down ${stub})
  target_link_libraries(${layer}_links_down PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
endfunction()

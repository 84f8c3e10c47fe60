# Build settings: values the game takes from the build rather than from code.
# Each setting lands in a generated header under build/generated/.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)

# cmake -DDIR=<folder> -P freshdir.cmake: an empty folder, so that each fuzzing run starts
# from the committed seeds alone.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})

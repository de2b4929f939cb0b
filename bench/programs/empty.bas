' Nothing: the start-up of an empty program
